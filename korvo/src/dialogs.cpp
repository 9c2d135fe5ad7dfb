#include "korvo/dialogs.h"

#include "anchor_block.h"
#include "text_conversion.h"
#include "controls.h"
#include "dialog_units.h"
#include "frame_window.h"
#include "korvo/controls.h"
#include "help_manager.h"
#include "korvo/messages.h"
#include "korvo/resources.h"
#include "korvo/resource_lookup.h"
#include "window_registry.h"

#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace {

const DLGTITEM* FindTemplate(HMODULE hmod, ULONG idDlg)
{
    const DialogResource* dialog = korvo::FindProgramResource(&ResourceModule::dialogs, hmod, idDlg);
    return dialog != nullptr ? dialog->items : nullptr;
}

HWND CreateControl(const DLGTITEM& item, HWND frame, QWidget* parent)
{
    switch (item.windowClass) {
    case WC_STATIC: return korvo::CreateStaticText(item, frame, parent);
    case WC_BUTTON: return korvo::CreateButton(item, frame, parent);
    case WC_ENTRYFIELD: return korvo::CreateEntryField(item, frame, parent);
    case WC_LISTBOX: return korvo::CreateListBox(item, frame, parent);
    case WC_COMBOBOX: return korvo::CreateComboBox(item, frame, parent);
    default: return NULLHANDLE;
    }
}

// A control whose toolkit widget needs more room than the template gives keeps the template's
// place: a combo box's rectangle includes its drop-down list, so its field sits at the top; an
// entry field or check box grows about its middle.
QRect FittedRect(const QWidget& widget, ULONG windowClass, QRect rect)
{
    const int needed = widget.sizeHint().height();
    if (windowClass == WC_COMBOBOX)
        return QRect(rect.left(), rect.top(), rect.width(), needed);
    if (rect.height() >= needed || windowClass == WC_LISTBOX || windowClass == WC_STATIC)
        return rect;
    return QRect(rect.left(), rect.center().y() - needed / 2, rect.width(), needed);
}

// Places the frame as the template says, its lower-left corner measured from the lower-left corner
// of the screen, but never partly off it.
void PlaceOnScreen(korvo::FrameWindow& frame, const DLGTITEM& item, korvo::DialogUnits units)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QRect rect = korvo::ControlRect(item, static_cast<SHORT>(area.height() / units.y), units);
    frame.placeFrameBottomLeftAt(area.topLeft() + rect.bottomLeft(), area);
}

// A static text labels the control that follows it, as a sighted user reads the dialog, and the
// text's mnemonic, if any, reaches the control. Screen readers learn it as the control's name, or,
// for a combo box, whose name is its current item, through the labelled-by relation: "Product:,
// combo box, OXM QV7 for Korvo - Harbor".
void NameAfterLabel(QLabel* label, QWidget& control)
{
    if (label == nullptr || qobject_cast<QLabel*>(&control) != nullptr)
        return;
    label->setBuddy(&control);
    control.setAccessibleName(label->text());
}

}  // namespace

HWND WinLoadDlg(HWND /*hwndParent*/, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                void* pCreateParams)
{
    const DLGTITEM* items = FindTemplate(hmod, idDlg);
    if (items == nullptr || items->windowClass != WC_FRAME || !korvo::Initialised())
        return NULLHANDLE;

    auto frameWidget = std::make_unique<korvo::FrameWindow>();
    korvo::FrameWindow& frame = *frameWidget;
    frame.setWindowTitle(korvo::DecodeFromCodePage(items->text));
    korvo::Window window;
    window.parent = HWND_DESKTOP;
    window.owner = hwndOwner;
    window.id = static_cast<USHORT>(items->id);
    window.windowClass = WC_FRAME;
    window.style = items->style;
    window.procedure = pfnDlgProc;
    window.widget = frameWidget.get();
    window.topLevel = std::move(frameWidget);
    const HWND hwnd = korvo::RegisterWindow(std::move(window));
    frame.setHandle(hwnd);

    const korvo::DialogUnits units = korvo::DialogUnitsOf(frame);
    frame.setFixedSize(korvo::DialogSize(*items, units));
    USHORT group = 0;
    QLabel* naming = nullptr;
    for (const DLGTITEM* item = items + 1; item->windowClass != 0; ++item) {
        if (item->style & WS_GROUP)
            ++group;
        const HWND control = CreateControl(*item, hwnd, &frame);
        korvo::Window* window = korvo::FindWindow(control);
        window->group = group;
        QWidget* widget = window->widget;
        widget->setGeometry(FittedRect(*widget, item->windowClass, korvo::ControlRect(*item, items->cy, units)));
        widget->installEventFilter(&frame);
        NameAfterLabel(naming, *widget);
        naming = qobject_cast<QLabel*>(widget);
    }
    PlaceOnScreen(frame, *items, units);

    WinSendMsg(hwnd, WM_INITDLG, MPVOID, MPFROMP(pCreateParams));
    return korvo::FindWindow(hwnd) != nullptr ? hwnd : NULLHANDLE;
}

ULONG WinProcessDlg(HWND hwndDlg)
{
    korvo::Window* window = korvo::FindWindow(hwndDlg);
    if (window == nullptr || window->windowClass != WC_FRAME)
        return DID_CANCEL;
    if (!window->dismissed) {
        QEventLoop loop;
        window->modalLoop = &loop;
        window->widget->setWindowModality(Qt::ApplicationModal);
        window->widget->show();
        window->widget->activateWindow();
        loop.exec(QEventLoop::DialogExec);
        window = korvo::FindWindow(hwndDlg);
        if (window == nullptr)
            return DID_CANCEL;
        window->modalLoop = nullptr;
    }
    window->dismissed = false;
    return window->result;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult)
{
    korvo::Window* window = korvo::FindWindow(hwndDlg);
    if (window == nullptr || window->windowClass != WC_FRAME)
        return FALSE;
    window->dismissed = true;
    window->result = usResult;
    window->widget->hide();
    if (window->modalLoop != nullptr)
        window->modalLoop->exit(0);
    return TRUE;
}

BOOL WinDestroyWindow(HWND hwnd)
{
    korvo::Window* window = korvo::FindWindow(hwnd);
    if (window == nullptr)
        return FALSE;
    if (window->modalLoop != nullptr)
        window->modalLoop->exit(0);
    if (window->topLevel)
        korvo::DestroyRegisteredWindow(hwnd);
    else
        window->widget->deleteLater();
    return TRUE;
}

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM, MPARAM)
{
    switch (msg) {
    case WM_CLOSE:
        WinDismissDlg(hwndDlg, DID_CANCEL);
        return nullptr;
    case WM_HELP:
        korvo::ShowHelpFor(hwndDlg);
        return nullptr;
    default:
        return nullptr;
    }
}
