// The standard Save As and Open dialogs.
#pragma once

#include "korvo/types.h"

inline constexpr ULONG FDS_CENTER = 0x0001;        // centred on its owner
inline constexpr ULONG FDS_OPEN_DIALOG = 0x0100;
inline constexpr ULONG FDS_ENABLEFILELB = 0x0200;  // the list of existing files can be used
inline constexpr ULONG FDS_SAVEAS_DIALOG = 0x0800;

struct FILEDLG {
    ULONG cbSize;                // sizeof(FILEDLG)
    ULONG fl;                    // FDS_*
    ULONG ulUser;
    LONG lReturn;                // DID_OK or DID_CANCEL once the dialog has closed
    LONG lSRC;                   // why no dialog could be shown; one of the FDS_ERR_* codes
    PSZ pszTitle;                // null: the toolkit's own title
    PSZ pszOKButton;             // null: the toolkit's own text
    PSZ pszIType;                // unused: no file-type filter
    HMODULE hMod;                // unused: no template of the program's own
    char szFullFile[CCHMAXPATH]; // the name to start with; on DID_OK the full path chosen
};

inline constexpr LONG FDS_ERR_NONE = 0;
inline constexpr LONG FDS_ERR_BAD_SIZE = 1;
inline constexpr LONG FDS_ERR_NO_WINDOW_SYSTEM = 2;

// Shows the file dialog modally, owned by `hwndOwner`, and answers a nonzero handle once the
// user has closed it, or NULLHANDLE when no dialog could be shown. A name that does not fit in
// szFullFile, or that the current code page cannot express, is refused by the dialog itself,
// which then stays open, so the name that comes back is always the one the user chose.
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, FILEDLG* pfild);
