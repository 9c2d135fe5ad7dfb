#include "qv7resp/save_command.h"

#include "qv7resp/globals.h"
#include "qv7resp/show_message.h"
#include "korvo/dialogs.h"
#include "korvo/file_dialog.h"
#include "korvo/files.h"
#include "korvo/message_box.h"
#include "korvo/resources.h"
#include "core/resources/qv7resp.h"
#include "qv7resp/response_writer.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kTitleSize = 100;

// Room for the largest response file, the largest edition with every component and the longest
// install directory (under 3,300 bytes), with a margin.
constexpr int kMostResponseBytes = 8192;

enum class Existing { None, Directory, File };

// What the chosen name is now. A name that cannot be queried counts as one that does not exist:
// the open then says whether it can be written.
Existing QueryName(struct stat& status)
{
    if (KorvoQueryFile(g_savePath, &status) != 0)
        return Existing::None;
    return S_ISDIR(status.st_mode) ? Existing::Directory : Existing::File;
}

// A file the user agreed to overwrite but cannot write gets its owner's write permission, and
// nothing else about it changes. It is not taken away again.
void MakeWritable(const struct stat& status)
{
    if ((status.st_mode & S_IWUSR) == 0)
        KorvoSetFileMode(g_savePath, (status.st_mode & 07777) | S_IWUSR);
}

// Asks for a name until the user cancels or chooses one that may be written: a new name, a
// directory (which the open then refuses), or an existing file the user agrees to overwrite.
bool ChooseFileToWrite(HWND hwndDlg)
{
    for (;;) {
        if (!PromptForFileName(hwndDlg))
            return false;
        struct stat status {};
        if (QueryName(status) != Existing::File)
            return true;
        if (ShowMessage(HWND_DESKTOP, IDM_OVERWRITE, MB_YESNO | MB_QUERY | MB_MOVEABLE) == static_cast<LONG>(MBID_YES)) {
            MakeWritable(status);
            return true;
        }
    }
}

}  // namespace

BOOL PromptForFileName(HWND hwndDlg)
{
    char title[kTitleSize];
    WinLoadString(g_hab, NULLHANDLE, IDS_TITLE, kTitleSize, title);

    FILEDLG fileDialog{};
    fileDialog.cbSize = sizeof fileDialog;
    fileDialog.fl = FDS_CENTER | FDS_SAVEAS_DIALOG | FDS_ENABLEFILELB;
    fileDialog.pszTitle = title;
    fileDialog.lReturn = 0;
    std::strcpy(fileDialog.szFullFile, g_savePath);

    if (WinFileDlg(HWND_DESKTOP, hwndDlg, &fileDialog) == NULLHANDLE || fileDialog.lReturn == DID_CANCEL)
        return FALSE;
    std::strcpy(g_savePath, fileDialog.szFullFile);
    return TRUE;
}

void SaveResponseFile(HWND hwndDlg)
{
    if (!ChooseFileToWrite(hwndDlg))
        return;

    // The whole file is made before the disk is touched, so that the disk gets all of it or
    // nothing: an old file is replaced only by a complete new one. A file too large for the
    // buffer fails its write, which the writer reports.
    char content[kMostResponseBytes];
    FILE* stream = fmemopen(content, sizeof content, "w");
    if (stream == nullptr) {
        ReportSaveError();
        return;
    }
    WriteResponseFile(hwndDlg, stream);
    const long size = std::ftell(stream);
    std::fclose(stream);
    // The writer forgets the path once it has reported a failure, so a failure is never
    // reported twice. A file in place whose folder could not be synced is saved, and said so.
    if (g_savePath[0] != '\0') {
        int folderNotSynced = 0;
        if (size < 0 || !KorvoWriteWholeFile(g_savePath, content, static_cast<ULONG>(size), &folderNotSynced))
            ReportSaveError();
        else if (folderNotSynced != 0)
            ReportFolderNotSynced();
    }
    g_savePath[0] = '\0';
}
