// "Save...": asks for a file name, asks before overwriting, and writes the response file.
#pragma once

#include "korvo/types.h"

// Shows the Save As dialog owned by `hwndDlg`, starting with the name in g_savePath. TRUE when the
// user confirmed a name, which is then in g_savePath; FALSE, with g_savePath as it was, when the
// user cancelled or no dialog could be shown.
BOOL PromptForFileName(HWND hwndDlg);

// Runs the whole Save command for the main dialog `hwndDlg`. Every attempt that reaches the write
// ends with g_savePath empty; a failure to write the file is reported once, and leaves an old file
// as it was and no new one.
void SaveResponseFile(HWND hwndDlg);
