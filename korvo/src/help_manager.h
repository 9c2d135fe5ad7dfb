// What a dialog's default procedure does with WM_HELP.
#pragma once

#include "korvo/types.h"

namespace korvo {

// Shows the panel that the help instance associated with `hwndDlg` names for the control that
// has the focus, or the dialog's extended help when no control of it has the focus.
void ShowHelpFor(HWND hwndDlg);

}  // namespace korvo
