/*
 * Reads the dialog's directory field into a local buffer, has it judged there, and reports a
 * rejection before moving the focus back.
 */
#include "dialog/install_directory.h"

#include "messages/show_message.h"
#include "korvo/message_box.h"
#include "korvo/windows.h"
#include "resources/qv7resp.h"

ULONG ValidateInstallDirectory(HWND hwndDlg)
{
    char directory[CCHMAXPATH];
    // An empty string is rejected too, for want of a drive letter.
    if (WinQueryDlgItemText(hwndDlg, ID_DIRECTORY, CCHMAXPATH, directory) == 0)
        directory[0] = '\0';
    if (IsAcceptableInstallDirectory(directory))
        return kDirectoryAccepted;
    ShowMessage(HWND_DESKTOP, IDM_BAD_DIRECTORY, MB_OK | MB_ERROR | MB_MOVEABLE);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwndDlg, ID_DIRECTORY));
    return kDirectoryRejected;
}
