/*
 * Turns template units into pixels: the dialog's font gives the scale, which then places the
 * controls and sizes the dialog.
 */
#include "dialog_units.h"

#include <QFontMetricsF>
#include <QWidget>

#include <cmath>

namespace korvo {
namespace {

int Pixels(double units, double perUnit)
{
    return static_cast<int>(std::lround(units * perUnit));
}

}  // namespace

DialogUnits DialogUnitsOf(const QWidget& dialog)
{
    const QFontMetricsF metrics(dialog.font());
    return {metrics.averageCharWidth() / 4.0, metrics.height() / 8.0};
}

QRect ControlRect(const DLGTITEM& item, SHORT dialogHeight, DialogUnits units)
{
    // Templates measure y upward from the bottom edge; the toolkit measures down from the top.
    const int left = Pixels(item.x, units.x);
    // Edges are rounded, not widths, so adjoining controls meet without a gap. At 1.75 pixels per
    // unit, x 10 and cx 30 give edges 18 and 70, and a neighbour at x 40 starts at 70.
    const int top = Pixels(dialogHeight - item.y - item.cy, units.y);
    const int right = Pixels(item.x + item.cx, units.x);
    const int bottom = Pixels(dialogHeight - item.y, units.y);
    // QRect's corner is inclusive, hence the - 1.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QSize DialogSize(const DLGTITEM& frame, DialogUnits units)
{
    return QSize(Pixels(frame.cx, units.x), Pixels(frame.cy, units.y));
}

}  // namespace korvo
