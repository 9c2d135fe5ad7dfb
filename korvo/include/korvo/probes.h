// What the layer has done that leaves no trace on the screen, for tests to look at.
#pragma once

#include "korvo/types.h"

// How many times the alarm has sounded since the program started.
ULONG KorvoAlarmCount();
