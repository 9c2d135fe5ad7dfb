// Dialog units become pixels through the dialog's font, so a template keeps its proportions
// whatever font the desktop uses.
#pragma once

#include "korvo/dialog_template.h"

#include <QRect>
#include <QSize>

class QWidget;

namespace korvo {

struct DialogUnits {
    double x;  // pixels per unit across: a quarter of the average character width
    double y;  // pixels per unit up: an eighth of the character height
};

DialogUnits DialogUnitsOf(const QWidget& dialog);

// The rectangle of a control, in pixels from the top-left of a dialog of `dialogHeight` units.
QRect ControlRect(const DLGTITEM& item, SHORT dialogHeight, DialogUnits units);
QSize DialogSize(const DLGTITEM& frame, DialogUnits units);

}  // namespace korvo
