// The one way the program shows a message to the user.
#pragma once

#include "korvo/types.h"

// Shows message `messageId` of the program's message table in a box owned by `owner`, in
// `style`, under the program's title less its first four characters. In message 513 the path in
// `g_savePath` takes the place of "%1". Answers the button pressed as a signed number (MBID_YES
// is 6); -1 when no box could be shown, and then, when the message itself is missing, after
// sounding the error alarm.
LONG ShowMessage(HWND owner, USHORT messageId, USHORT style);

// Tells the user that the response file could not be saved (message 513, naming `g_savePath`),
// then forgets the path. Every failure to save is reported through here, once.
void ReportSaveError();

// Tells the user that the response file is saved whole but that its folder could not be synced
// (message 516), so that a crash of the system may still lose it.
void ReportFolderNotSynced();
