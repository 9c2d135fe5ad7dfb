// The anchor block and the message queue of the program's one thread.
#pragma once

#include "korvo/types.h"

// Starts the window system for this thread. Command-line arguments never reach the toolkit,
// so nothing on the command line can change how the program looks or behaves.
HAB WinInitialize(ULONG flOptions);

// Ends the window system: every window still open is closed. Returns FALSE when `hab` is not
// the current anchor block.
BOOL WinTerminate(HAB hab);

// The queue that posted messages wait in; `cmsg` 0 asks for the default size, which is unbounded.
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
