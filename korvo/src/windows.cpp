/*
 * Carries out window calls on Qt widgets. A handle is resolved through the window registry to its
 * widget, and the widget's kind then decides where its text is held. The dialog-item calls turn
 * parent and id into a handle and go on to the plain window calls, so an unknown item is treated
 * as an unknown window. Text is converted from or to the code page on the way.
 */
#include "korvo/windows.h"

#include "anchor_block.h"
#include "korvo/buffer_copy.h"
#include "text_conversion.h"
#include "controls.h"
#include "korvo/probes.h"
#include "window_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

ULONG g_alarms = 0;

QString TextOf(const QWidget& widget)
{
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget))
        return field->text();
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        return combo->currentText();
    // A widget of none of the kinds above has text only as a top-level window: its title.
    return widget.isWindow() ? widget.windowTitle() : QString();
}

}  // namespace

HWND WinWindowFromID(HWND hwndParent, ULONG id)
{
    // Only the low 16 bits of the id count: 0x10005 finds the child with id 5.
    return korvo::FindChild(hwndParent, static_cast<USHORT>(id));
}

BOOL WinIsWindow(HAB, HWND hwnd)
{
    return korvo::FindWindow(hwnd) != nullptr ? TRUE : FALSE;
}

USHORT WinQueryWindowId(HWND hwnd)
{
    const korvo::Window* window = korvo::FindWindow(hwnd);
    // A window may have the id 0 itself, so 0 does not prove that the handle is unknown.
    return window != nullptr ? window->id : 0;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer)
{
    const QWidget* widget = korvo::WidgetOf(hwnd);
    // An unknown handle reads as empty text, and the copy below still runs.
    const std::string text = widget != nullptr ? korvo::EncodeToCodePage(TextOf(*widget)) : std::string();
    return static_cast<LONG>(korvo::CopyToBuffer(text, cchBufferMax, pchBuffer));
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText)
{
    QWidget* widget = korvo::WidgetOf(hwnd);
    if (widget == nullptr)
        return FALSE;
    const QString text = korvo::DecodeFromCodePage(pszText);
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        korvo::SetEntryFieldText(field, pszText);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (widget->isWindow())
        widget->setWindowTitle(text);
    else
        return FALSE;
    return TRUE;
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer)
{
    return static_cast<ULONG>(WinQueryWindowText(WinWindowFromID(hwndDlg, idItem), cchBufferMax, pchBuffer));
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText)
{
    return WinSetWindowText(WinWindowFromID(hwndDlg, idItem), pszText);
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow)
{
    QWidget* widget = korvo::WidgetOf(hwnd);
    if (widget == nullptr)
        return FALSE;
    widget->setVisible(fShow != FALSE);
    if (fShow != FALSE && widget->isWindow())
        widget->activateWindow();
    return TRUE;
}

BOOL WinSetFocus(HWND, HWND hwndNewFocus)
{
    QWidget* widget = korvo::WidgetOf(hwndNewFocus);
    if (widget == nullptr)
        return FALSE;
    // The focus window lives in the active window: moving the focus activates its frame too.
    if (widget->window()->isVisible() && !widget->window()->isActiveWindow())
        widget->window()->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    return TRUE;
}

HWND WinQueryActiveWindow(HWND)
{
    // A modal widget goes before the active window. HandleOfWidget then climbs the parents to the
    // nearest registered widget and gives NULLHANDLE when there is none.
    const QWidget* active = QApplication::activeModalWidget();
    return korvo::HandleOfWidget(active != nullptr ? active : QApplication::activeWindow());
}

HWND WinQueryFocus(HWND)
{
    return korvo::HandleOfWidget(QApplication::focusWidget());
}

BOOL WinAlarm(HWND, ULONG)
{
    // Counted whether or not a beep follows; KorvoAlarmCount reports the total.
    ++g_alarms;
    if (korvo::Initialised())
        QApplication::beep();
    return TRUE;
}

ULONG KorvoAlarmCount()
{
    return g_alarms;
}
