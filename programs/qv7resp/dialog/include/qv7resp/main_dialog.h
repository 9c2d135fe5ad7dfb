// The main dialog: the edition list, its components, the directory, the options and the buttons.
#pragma once

#include "korvo/types.h"

// The dialog procedure of ID_MAIN_DLG.
MRESULT MainDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Fills the edition list, sorted, each item carrying its catalogue row as handle, and posts the
// first settings: the first edition selected, the directory's limit, "Update CONFIG.SYS" ticked.
void InitMainDialog(HWND hwnd);

// Rebuilds the component list when the edition list's selection changes.
void OnProductNotify(HWND hwnd, MPARAM mp1);

// Empties the component list and fills it with the components of catalogue row `productIndex`,
// in catalogue order, none selected.
void RefreshComponentList(HWND hwnd, ULONG productIndex);

// "Save..." checks the directory and saves; "Exit" closes the dialog; other commands do nothing.
void OnMainDialogCommand(HWND hwnd, MPARAM mp1);
