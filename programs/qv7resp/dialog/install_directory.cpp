/*
 * Reads the dialog's directory field and judges it by the core's rules, with the global lead-byte
 * ranges.
 */
#include "qv7resp/install_directory.h"

#include "qv7resp/globals.h"
#include "qv7resp/show_message.h"
#include "korvo/message_box.h"
#include "korvo/windows.h"
#include "core/resources/qv7resp.h"

ULONG ValidateInstallDirectory(HWND hwndDlg)
{
    char directory[CCHMAXPATH];
    // Zero means an empty field or a failed query; both are judged as an empty string.
    if (WinQueryDlgItemText(hwndDlg, ID_DIRECTORY, CCHMAXPATH, directory) == 0)
        directory[0] = '\0';
    if (IsAcceptableInstallDirectory(directory, g_dbcsLeadRanges))
        return kDirectoryAccepted;
    ShowMessage(HWND_DESKTOP, IDM_BAD_DIRECTORY, MB_OK | MB_ERROR | MB_MOVEABLE);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwndDlg, ID_DIRECTORY));
    return kDirectoryRejected;
}
