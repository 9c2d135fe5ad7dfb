// The main dialog's procedure, run modally as the program runs it.
#include "qv7resp/main_dialog.h"

#include "choice_dialog.h"
#include "korvo/dialogs.h"
#include "korvo/messages.h"
#include "korvo/windows.h"
#include "core/resources/qv7resp.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// WinProcessDlg returns only when the dialog has ended, so a timer sends the Exit command from
// inside its loop. WinSendMsg waits for the answer, so the checks after it see the dialog as the
// command left it, which must still be modal, visible and active.
TEST(MainDialog, ExitEndsTheDialogOnlyAfterItsCommandHasReturned)
{
    ChoiceDialog dialog;
    // Both flags start false, so a timer that never fires fails the test.
    bool sent = false;
    bool openAfterTheCommand = false;
    QTimer exit;
    exit.setSingleShot(true);
    QObject::connect(&exit, &QTimer::timeout, [&] {
        const MRESULT answer = WinSendMsg(dialog.hwnd(), WM_COMMAND, MPFROMSHORT(ID_EXIT), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        sent = LONGFROMMR(answer) == TRUE;
        const QWidget* modal = QApplication::activeModalWidget();
        openAfterTheCommand = modal != nullptr && modal->isVisible() && WinQueryActiveWindow(HWND_DESKTOP) == dialog.hwnd();
    });
    exit.start(0);

    EXPECT_EQ(WinProcessDlg(dialog.hwnd()), DID_CANCEL);
    EXPECT_TRUE(sent) << "the command was not answered";
    EXPECT_TRUE(openAfterTheCommand) << "the dialog closed inside its own Exit command";
}

}  // namespace
