/*
 * Turns what the user does to a dialog window into messages for the procedure behind hwnd_:
 * closing, Esc and a plain F1 are each sent with WinSendMsg, and nothing here closes or hides the
 * window itself. It also places the frame: the wanted corner stays in frameBottomLeft_ and is
 * applied again on Move and Show events until the decorations have a size. The event filter takes
 * arrow keys from watched controls and moves the focus among siblings of the same group, as the
 * window registry lists them.
 */
#include "frame_window.h"

#include "korvo/messages.h"
#include "window_registry.h"

#include <QCloseEvent>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace korvo {

FrameWindow::FrameWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint)
{
    setSizeGripEnabled(false);
}

void FrameWindow::placeFrameBottomLeftAt(QPoint bottomLeft, QRect area)
{
    frameBottomLeft_ = bottomLeft;
    area_ = area;
    placeFrame();
}

void FrameWindow::placeFrame()
{
    const QSize size = frameGeometry().size();
    // QRect::right() is the last pixel inside, hence the + 1. With a frame 300 wide and an area
    // from 0 to 1023, x is at most 724, so a wanted 900 becomes 724. std::clamp needs ordered
    // bounds; std::max gives them when the frame is larger than the area, which then starts at the
    // area's left edge.
    const int x = std::clamp(frameBottomLeft_->x(), area_.left(), std::max(area_.left(), area_.right() + 1 - size.width()));
    const int y = std::clamp(frameBottomLeft_->y() + 1 - size.height(), area_.top(),
                             std::max(area_.top(), area_.bottom() + 1 - size.height()));
    // This runs from Move events, which move() itself can raise; skipping a move to the current
    // position ends that recursion.
    if (pos() != QPoint(x, y))
        move(x, y);
}

bool FrameWindow::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    if (frameBottomLeft_ && (event->type() == QEvent::Move || event->type() == QEvent::Show)) {
        // Once the frame is larger than the window, the window manager has drawn its decorations:
        // place the window for them, and from then on leave it where the user puts it.
        const bool decorated = frameGeometry().size() != size();
        // A nested Move event may already clear frameBottomLeft_ here. placeFrame reads it only
        // before moving, and a second reset does no harm.
        placeFrame();
        if (decorated)
            frameBottomLeft_.reset();
    }
    return handled;
}

void FrameWindow::closeEvent(QCloseEvent* event)
{
    // An ignored close event leaves the window open.
    event->ignore();
    WinSendMsg(hwnd_, WM_CLOSE, MPVOID, MPVOID);
}

void FrameWindow::reject()
{
    // QDialog::reject is not called, so Esc alone does not hide the dialog.
    WinSendMsg(hwnd_, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
}

void FrameWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        WinSendMsg(hwnd_, WM_HELP, MPVOID, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {

// Which way an arrow key moves the focus from `widget`, if it moves it at all: buttons give up
// every arrow, a one-line field only the vertical ones; lists and combo boxes keep theirs.
int ArrowStep(const QObject* widget, int key)
{
    const bool backward = key == Qt::Key_Up || key == Qt::Key_Left;
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    if (!vertical && key != Qt::Key_Left && key != Qt::Key_Right)
        return 0;
    if (qobject_cast<const QAbstractButton*>(widget) != nullptr || (vertical && qobject_cast<const QLineEdit*>(widget) != nullptr))
        return backward ? -1 : 1;
    return 0;
}

bool TakesFocus(const Window& window)
{
    const QWidget& widget = *window.widget;
    return widget.isEnabled() && widget.isVisible() && widget.focusPolicy() != Qt::NoFocus;
}

}  // namespace

bool FrameWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrows on the numeric keypad carry KeypadModifier and count as plain ones.
    const int step = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier ? ArrowStep(watched, key->key()) : 0;
    const Window* current = FindWindow(HandleOfWidget(qobject_cast<QWidget*>(watched)));
    if (step == 0 || current == nullptr)
        return QDialog::eventFilter(watched, event);

    std::vector<const Window*> group;
    for (HWND child : ChildrenOf(hwnd_)) {
        const Window* window = FindWindow(child);
        if (window->group == current->group && (window == current || TakesFocus(*window)))
            group.push_back(window);
    }
    const auto here = std::find(group.begin(), group.end(), current);
    const auto size = static_cast<std::ptrdiff_t>(group.size());
    // Adding size before the remainder wraps backward steps: in a group of 3, from 0 with step -1,
    // (0 - 1 + 3) % 3 gives 2.
    const std::ptrdiff_t next = ((here - group.begin()) + step + size) % size;
    group[static_cast<std::size_t>(next)]->widget->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace korvo
