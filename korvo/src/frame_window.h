// The top-level window of a dialog. It turns the toolkit's ways of closing a dialog into the
// messages a dialog procedure expects, and leaves the decision to the procedure.
#pragma once

#include "korvo/types.h"

#include <QDialog>
#include <QPoint>
#include <QRect>

#include <optional>

namespace korvo {

class FrameWindow final : public QDialog {
public:
    FrameWindow();

    void setHandle(HWND hwnd) { hwnd_ = hwnd; }

    // Places the window so that its frame, title bar and border included, has its lower-left
    // pixel at `bottomLeft`, inside `area`. The decorations are known only once the window
    // manager has framed the shown window, so the window is placed again then, once.
    void placeFrameBottomLeftAt(QPoint bottomLeft, QRect area);

protected:
    bool event(QEvent* event) override;
    // The title bar's close button and the system menu's Close send WM_CLOSE.
    void closeEvent(QCloseEvent* event) override;
    // Esc sends WM_COMMAND with DID_CANCEL.
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    // The arrow keys move the focus within a group of buttons and fields.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeFrame();

    HWND hwnd_ = NULLHANDLE;
    std::optional<QPoint> frameBottomLeft_;  // until the decorations are known and allowed for
    QRect area_;
};

}  // namespace korvo
