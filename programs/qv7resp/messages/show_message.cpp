#include "qv7resp/show_message.h"

#include "qv7resp/globals.h"
#include "korvo/message_box.h"
#include "korvo/resources.h"
#include "korvo/windows.h"
#include "core/resources/qv7resp.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kTextSize = 100;
constexpr int kCaptionSkip = 4;  // the caption is the title without its leading "OXM "

// Message 513 with the path in place of "%1": the text around the path comes from the message,
// split at '%' and '1' alone, so the path itself is never split and shows whole.
void FillInSavePath(const char* message, char* filled, std::size_t size)
{
    char pieces[kTextSize];
    std::strcpy(pieces, message);
    const char* before = std::strtok(pieces, "%1");
    const char* after = std::strtok(nullptr, "%1");
    std::snprintf(filled, size, "%s%s%s", before != nullptr ? before : "", g_savePath,
                  after != nullptr ? after : "");
}

}  // namespace

LONG ShowMessage(HWND owner, USHORT messageId, USHORT style)
{
    char message[kTextSize];
    if (WinLoadMessage(g_hab, NULLHANDLE, messageId, kTextSize, message) == 0) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return -1;
    }

    // Room for both pieces of the message and the longest path.
    char text[2 * kTextSize + CCHMAXPATH];
    if (messageId == IDM_SAVE_ERROR)
        FillInSavePath(message, text, sizeof text);
    else
        std::strcpy(text, message);

    char caption[kTextSize] = {};
    WinLoadString(g_hab, NULLHANDLE, IDS_TITLE, kTextSize, caption);
    std::memmove(caption, caption + kCaptionSkip, kTextSize - kCaptionSkip);

    const ULONG answer = WinMessageBox(HWND_DESKTOP, owner, text, caption, 0, style);
    return static_cast<SHORT>(answer);
}

void ReportSaveError()
{
    // The message reads the path, so it is forgotten only once the box has been answered.
    ShowMessage(HWND_DESKTOP, IDM_SAVE_ERROR, MB_OK | MB_ERROR | MB_MOVEABLE);
    g_savePath[0] = '\0';
}

void ReportFolderNotSynced()
{
    ShowMessage(HWND_DESKTOP, IDM_SAVED_UNSYNCED, MB_OK | MB_WARNING | MB_MOVEABLE);
}
