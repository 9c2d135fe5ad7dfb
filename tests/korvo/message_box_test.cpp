// Message boxes take their default button from the style and answer the button pressed.
#include "korvo/message_box.h"

#include "modal_answers.h"

#include <gtest/gtest.h>

namespace {

// A style without a default-button flag expects its first button, so MB_YESNO gives Yes;
// MB_DEFBUTTON2 moves the default to the second, so MB_YESNO gives No and MB_OKCANCEL gives
// Cancel.
TEST(WinMessageBox, TheDefaultButtonFollowsTheStyle)
{
    struct DefaultCase {
        ULONG style;
        const char* defaultButton;
    };
    const DefaultCase cases[] = {
        {MB_YESNO, "Yes"},
        {MB_YESNO | MB_DEFBUTTON2, "No"},
        {MB_OKCANCEL | MB_DEFBUTTON2, "Cancel"},
    };
    for (const DefaultCase& c : cases) {
        // A new answerer for each style keeps shown() at one box; the size is asserted before
        // shown()[0] is read.
        MessageBoxAnswerer boxes;
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "caption", 0, c.style);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].defaultButton, c.defaultButton) << "style " << c.style;
    }
}

TEST(WinMessageBox, AnswersTheButtonPressed)
{
    struct AnswerCase {
        ULONG style;
        const char* press;
        ULONG answer;
    };
    const AnswerCase cases[] = {
        {MB_OK, "OK", MBID_OK},
        {MB_YESNO, "Yes", MBID_YES},
        {MB_YESNO, "No", MBID_NO},
        {MB_OKCANCEL, "Cancel", MBID_CANCEL},
    };
    for (const AnswerCase& c : cases) {
        // The answerer is set up before the call because WinMessageBox returns only once a button
        // has been pressed.
        MessageBoxAnswerer boxes({c.press});
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "caption", 0, c.style), c.answer) << c.press;
    }
}

}  // namespace
