// What a dialog's controls hold, read through the window system as the program reads it.
#pragma once

#include "korvo/controls.h"
#include "korvo/types.h"

#include <string>
#include <vector>

// The texts of every item of list or combo box `id`, in list order.
std::vector<std::string> ItemTexts(HWND dialog, ULONG id);

// The first selected item of list or combo box `id` after `after`, or LIT_NONE.
SHORT Selection(HWND dialog, ULONG id, SHORT after = LIT_FIRST);

// The text of control `id`.
std::string DialogItemText(HWND dialog, ULONG id);

// The check state of button `id`.
USHORT CheckState(HWND dialog, ULONG id);
