#include "frame_window.h"

#include "korvo/dialogs.h"
#include "korvo/messages.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace korvo {

FrameWindow::FrameWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint)
{
    setSizeGripEnabled(false);
}

void FrameWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    WinSendMsg(hwnd_, WM_CLOSE, MPVOID, MPVOID);
}

void FrameWindow::reject()
{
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

}  // namespace korvo
