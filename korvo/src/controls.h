// The controls a dialog template can hold. Each Create* function makes the widget inside `parent`,
// registers it as a child of `frame` with the class's window procedure, and answers its handle.
#pragma once

#include "korvo/dialog_template.h"
#include "korvo/types.h"

#include <Qt>

class QLineEdit;
class QWidget;

namespace korvo {

HWND CreateStaticText(const DLGTITEM& item, HWND frame, QWidget* parent);
HWND CreateButton(const DLGTITEM& item, HWND frame, QWidget* parent);
HWND CreateEntryField(const DLGTITEM& item, HWND frame, QWidget* parent);
HWND CreateListBox(const DLGTITEM& item, HWND frame, QWidget* parent);
HWND CreateComboBox(const DLGTITEM& item, HWND frame, QWidget* parent);

// Sets the field's text as the program gives it, cut to the field's text limit.
void SetEntryFieldText(QLineEdit* field, const char* text);

// Sends WM_CONTROL with `code` from the control to its owner.
void NotifyOwner(HWND control, USHORT code);

// How a control of `style` takes the focus: Tab reaches it when it has WS_TABSTOP; a mouse click
// gives it the focus unless `pointerFocus` is false.
Qt::FocusPolicy FocusPolicyOf(ULONG style, bool pointerFocus = true);

// Registers a control's widget with its procedure; the common part of every Create*.
HWND RegisterControl(const DLGTITEM& item, HWND frame, QWidget* widget, PFNWP procedure);

}  // namespace korvo
