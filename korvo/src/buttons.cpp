#include "controls.h"

#include "text_conversion.h"
#include "korvo/controls.h"
#include "korvo/messages.h"
#include "window_registry.h"

#include <QCheckBox>
#include <QPushButton>

namespace korvo {
namespace {

MRESULT ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM)
{
    QAbstractButton* button = WidgetOf<QAbstractButton>(hwnd);
    if (button == nullptr)
        return nullptr;
    switch (msg) {
    case BM_QUERYCHECK:
        return MRFROMSHORT(button->isChecked() ? 1 : 0);
    case BM_SETCHECK: {
        const USHORT previous = button->isChecked() ? 1 : 0;
        button->setChecked(SHORT1FROMMP(mp1) != 0);
        return MRFROMSHORT(previous);
    }
    case BM_CLICK:
        button->click();
        return MRFROMLONG(TRUE);
    default:
        return nullptr;
    }
}

// A push button posts its command to the dialog, so the click has finished before the dialog
// procedure runs, however long that takes. A help button asks for help instead.
void PostCommand(HWND hwnd)
{
    const Window* window = FindWindow(hwnd);
    if (window == nullptr)
        return;
    const ULONG msg = (window->style & BS_HELP) ? WM_HELP : WM_COMMAND;
    WinPostMsg(window->owner, msg, MPFROMSHORT(window->id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

}  // namespace

HWND CreateButton(const DLGTITEM& item, HWND frame, QWidget* parent)
{
    const QString text = DecodeFromCodePage(item.text);
    const ULONG kind = item.style & BS_PRIMARYSTYLES;
    if (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX) {
        auto* box = new QCheckBox(text, parent);
        box->setFocusPolicy(FocusPolicyOf(item.style, (item.style & BS_NOPOINTERFOCUS) == 0));
        const HWND hwnd = RegisterControl(item, frame, box, ButtonProc);
        // A plain check box leaves its state to the program; an automatic one toggles itself.
        if (kind == BS_CHECKBOX)
            QObject::connect(box, &QAbstractButton::clicked, box, [box](bool checked) { box->setChecked(!checked); });
        QObject::connect(box, &QAbstractButton::clicked, box, [hwnd] { NotifyOwner(hwnd, BN_CLICKED); });
        return hwnd;
    }
    auto* button = new QPushButton(text, parent);
    button->setFocusPolicy(FocusPolicyOf(item.style, (item.style & BS_NOPOINTERFOCUS) == 0));
    button->setDefault((item.style & BS_DEFAULT) != 0);
    // A push button with the focus is the one Enter presses; otherwise Enter presses the default.
    button->setAutoDefault((item.style & BS_HELP) == 0);
    const HWND hwnd = RegisterControl(item, frame, button, ButtonProc);
    QObject::connect(button, &QAbstractButton::clicked, button, [hwnd] { PostCommand(hwnd); });
    return hwnd;
}

}  // namespace korvo
