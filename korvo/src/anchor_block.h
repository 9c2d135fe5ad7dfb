// The toolkit application behind the anchor block, and the receiver of posted messages.
#pragma once

#include "korvo/types.h"

class QObject;

namespace korvo {

// True between WinInitialize and WinTerminate.
bool Initialised();

// The object posted messages are queued for; null when there is no message queue.
QObject* MessageQueue();

}  // namespace korvo
