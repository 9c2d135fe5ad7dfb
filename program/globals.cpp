/*
 * Defines globals that start out null, empty or zero.
 */
#include "program/globals.h"

HAB g_hab = NULLHANDLE;
char g_savePath[CCHMAXPATH] = "";
UCHAR g_dbcsLeadRanges[12] = {};
