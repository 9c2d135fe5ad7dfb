/*
 * Storage for the state the dialog shares, null or empty at first.
 */
#include "qv7resp/globals.h"

HAB g_hab = NULLHANDLE;
char g_savePath[CCHMAXPATH] = "";
LeadByteRanges g_dbcsLeadRanges = {};
