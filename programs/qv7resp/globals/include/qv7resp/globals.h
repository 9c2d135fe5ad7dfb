// The dialog's shared state: the anchor block, the lead-byte ranges, and the path of the response
// file being saved. Its procedures read them and hand them down to the core.
#pragma once

#include "core/base/code_page.h"
#include "korvo/types.h"

// Set once at start-up; every resource load uses it.
extern HAB g_hab;

// The double-byte lead-byte ranges of the current code page: (first, last) pairs ending with a
// pair of zeros. Read once at start-up; all zeros, every byte a character of its own, until then.
extern LeadByteRanges g_dbcsLeadRanges;

// The full path chosen in the Save As dialog, or empty. The Save command fills it; it is emptied
// after every attempt that reaches the open and after a failed write has been reported.
extern char g_savePath[CCHMAXPATH];
