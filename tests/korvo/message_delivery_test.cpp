// Sent messages are answered at once; posted ones wait for the message loop and keep their order.
// A dialog ends when its default procedure handles WM_CLOSE, however the close was asked for.
#include "korvo/controls.h"
#include "korvo/dialogs.h"
#include "korvo/messages.h"
#include "modal_answers.h"
#include "core/resources/qv7resp.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Received {
    ULONG msg;
    ULONG mp1;
};
// Global because RecordingProc is a plain function with no object to write to; the tests share it,
// so the fixture empties it before each one.
std::vector<Received> g_received;

// Records first, then answers the three dialog messages itself. The rest, WM_CLOSE among them,
// goes to WinDefDlgProc, which is what ends the modal loop in the tests below.
MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    g_received.push_back({msg, LONGFROMMP(mp1)});
    if (msg == WM_INITDLG || msg == WM_COMMAND || msg == WM_CONTROL)
        return MRFROMLONG(TRUE);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class MessageDeliveryTest : public ::testing::Test {
protected:
    MessageDeliveryTest()
    {
        // Emptied before the load, not after it: WM_INITDLG arrives inside WinLoadDlg and the
        // tests expect it as the first entry.
        g_received.clear();
        dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, NULLHANDLE, ID_MAIN_DLG, nullptr);
    }
    ~MessageDeliveryTest() override { WinDestroyWindow(dialog); }

    std::vector<ULONG> messages() const
    {
        std::vector<ULONG> all;
        for (const Received& r : g_received)
            all.push_back(r.msg);
        return all;
    }

    HWND dialog;
};

TEST_F(MessageDeliveryTest, InitialisationRunsDuringLoadingAndSendingIsDirect)
{
    EXPECT_EQ(messages(), std::vector<ULONG>{WM_INITDLG});
    EXPECT_EQ(LONGFROMMR(WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(99), MPVOID)), TRUE);
    EXPECT_EQ(messages(), (std::vector<ULONG>{WM_INITDLG, WM_COMMAND}));
}

TEST_F(MessageDeliveryTest, PostedMessagesArriveLaterInTheOrderPosted)
{
    g_received.clear();
    for (ULONG i = 1; i <= 3; ++i)
        EXPECT_EQ(WinPostMsg(dialog, WM_COMMAND, MPFROMLONG(i), MPVOID), TRUE);
    // Nothing may have arrived yet: the three commands wait in the queue until ProcessEvents()
    // runs it.
    EXPECT_TRUE(g_received.empty());

    ProcessEvents();

    ASSERT_EQ(g_received.size(), 3u);
    for (ULONG i = 0; i < 3; ++i)
        EXPECT_EQ(g_received[i].mp1, i + 1);
}

TEST_F(MessageDeliveryTest, APostedCloseEndsTheModalLoopThroughTheDefaultProcedure)
{
    // A push button posts its command; a close posted behind it arrives after it.
    QTimer post;
    // The timer fires only once WinProcessDlg runs its loop, so the click and the close happen
    // inside it.
    post.setSingleShot(true);
    QObject::connect(&post, &QTimer::timeout, [this] {
        WinSendDlgItemMsg(dialog, ID_EXIT, BM_CLICK, MPVOID, MPVOID);
        WinPostMsg(dialog, WM_CLOSE, MPVOID, MPVOID);
    });
    post.start(0);
    EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
    EXPECT_EQ(messages(), (std::vector<ULONG>{WM_INITDLG, WM_COMMAND, WM_CLOSE}));
}

// Escape arrives as WM_COMMAND with DID_CANCEL. RecordingProc answers that itself, so the dialog
// stays open until frame->close() brings the WM_CLOSE that ends it.
TEST_F(MessageDeliveryTest, ClosingTheWindowSendsCloseAndEscapeSendsCancel)
{
    QTimer::singleShot(0, [] {
        QWidget* frame = QApplication::activeModalWidget();
        QTest::keyClick(frame, Qt::Key_Escape);
        frame->close();
    });
    EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
    // Asserted, not expected, since the next line reads the second entry.
    ASSERT_EQ(messages(), (std::vector<ULONG>{WM_INITDLG, WM_COMMAND, WM_CLOSE}));
    EXPECT_EQ(g_received[1].mp1, DID_CANCEL);
}

}  // namespace
