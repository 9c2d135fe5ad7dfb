/*
 * Builds a QLabel for a dialog's static text item: decodes the text, maps the style bits to
 * alignment and word wrap, and registers the label with a procedure that answers every message
 * with null.
 */
#include "controls.h"

#include "text_conversion.h"
#include "korvo/controls.h"

#include <QLabel>

namespace korvo {
namespace {

MRESULT StaticTextProc(HWND, ULONG, MPARAM, MPARAM)
{
    return nullptr;
}

Qt::Alignment AlignmentOf(ULONG style)
{
    // Centre wins when DT_CENTER and DT_RIGHT are both set.
    Qt::Alignment alignment = (style & DT_CENTER) ? Qt::AlignHCenter
                              : (style & DT_RIGHT) ? Qt::AlignRight
                                                   : Qt::AlignLeft;
    alignment |= (style & DT_VCENTER) ? Qt::AlignVCenter
                 : (style & DT_BOTTOM) ? Qt::AlignBottom
                                       : Qt::AlignTop;
    return alignment;
}

}  // namespace

HWND CreateStaticText(const DLGTITEM& item, HWND frame, QWidget* parent)
{
    auto* label = new QLabel(DecodeFromCodePage(item.text), parent);
    // Keeps QLabel from taking text such as "<b>" for markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(AlignmentOf(item.style));
    label->setWordWrap((item.style & DT_WORDBREAK) != 0);
    return RegisterControl(item, frame, label, StaticTextProc);
}

}  // namespace korvo
