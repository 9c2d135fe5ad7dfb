// The response file: header assignments for the unattended installer, then a commented line for
// every configuration keyword of the chosen edition with its valid range.
#pragma once

#include "korvo/types.h"

#include <cstdio>

// Writes the response file for the dialog's current choice to `stream`, which the caller opened
// and closes. With no edition chosen nothing is written. A failure to get the file's bytes onto
// the disk, the flush at the end included, is reported to the user here, once, and the chosen
// path is then forgotten; after a failed header line nothing more is written.
void WriteResponseFile(HWND hwndDlg, FILE* stream);
