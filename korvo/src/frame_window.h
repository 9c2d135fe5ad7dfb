// The top-level window of a dialog. It turns the toolkit's ways of closing a dialog into the
// messages a dialog procedure expects, and leaves the decision to the procedure.
#pragma once

#include "korvo/types.h"

#include <QDialog>

namespace korvo {

class FrameWindow final : public QDialog {
public:
    FrameWindow();

    void setHandle(HWND hwnd) { hwnd_ = hwnd; }

protected:
    // The title bar's close button and the system menu's Close send WM_CLOSE.
    void closeEvent(QCloseEvent* event) override;
    // Esc sends WM_COMMAND with DID_CANCEL.
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    // The arrow keys move the focus within a group of buttons and fields.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HWND hwnd_ = NULLHANDLE;
};

}  // namespace korvo
