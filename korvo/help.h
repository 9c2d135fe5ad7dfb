// The help manager: help instances built from the program's help tables and a help library file.
#pragma once

#include "korvo/types.h"

// What a dialog's default procedure does with WM_HELP: shows the panel that the help instance
// associated with the dialog names for the control that has the focus. Answers 0.
MRESULT KorvoHelpRequested(HWND hwndDlg, MPARAM mp1, MPARAM mp2);
