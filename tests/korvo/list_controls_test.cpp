// List boxes and combo boxes answer the list messages as a Korvo program expects.
#include "control_queries.h"
#include "korvo/controls.h"
#include "korvo/dialogs.h"
#include "korvo/messages.h"
#include "korvo/windows.h"
#include "modal_answers.h"
#include "core/resources/qv7resp.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ListControlsTest : public ::testing::Test {
protected:
    // Every test gets a fresh dialog. It runs on the default dialog procedure, so no program code
    // fills the lists beforehand.
    ListControlsTest() : dialog(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, ID_MAIN_DLG, nullptr)) {}
    ~ListControlsTest() override { WinDestroyWindow(dialog); }

    SHORT send(ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2 = MPVOID)
    {
        // Narrowed to a signed SHORT so that results compare directly with LIT_NONE and LIT_ERROR.
        return static_cast<SHORT>(SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, msg, mp1, mp2)));
    }
    SHORT insert(ULONG id, SHORT where, const char* text)
    {
        // Special positions such as LIT_END share this parameter with real indexes, and the cast
        // passes their bits on unchanged.
        return send(id, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(where)), MPFROMP(text));
    }

    HWND dialog;
};

TEST_F(ListControlsTest, AComboBoxStartsWithNothingSelected)
{
    insert(ID_PRODUCT, LIT_SORTASCENDING, "Solo");
    insert(ID_PRODUCT, LIT_SORTASCENDING, "Harbor");

    EXPECT_EQ(Selection(dialog, ID_PRODUCT, LIT_FIRST), LIT_NONE);
    char text[100];
    EXPECT_EQ(WinQueryWindowText(WinWindowFromID(dialog, ID_PRODUCT), sizeof text, text), 0);

    // Sorting has put Harbor at 0 and Solo at 1, so this selects Solo, and the search that
    // continues after 1 finds nothing more.
    send(ID_PRODUCT, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
    EXPECT_EQ(Selection(dialog, ID_PRODUCT, LIT_FIRST), 1);
    EXPECT_EQ(Selection(dialog, ID_PRODUCT, 1), LIT_NONE);
}

TEST_F(ListControlsTest, SortedInsertionComparesBytesNotTheLocale)
{
    const char* inserted[] = {"b", "a", "B", "a", "Z"};
    for (const char* text : inserted)
        insert(ID_PRODUCT, LIT_SORTASCENDING, text);
    // Capital letters have smaller byte values than small ones, so "Z" (0x5A) comes before "a"
    // (0x61). A locale's order would mix the cases.
    EXPECT_EQ(ItemTexts(dialog, ID_PRODUCT), (std::vector<std::string>{"B", "Z", "a", "a", "b"}));

    // "Y" falls between "B" and "Z", at index 1. That makes six items, so LIT_END puts "A" at
    // index 6 without sorting it. Index 9 then lies past the end of seven items and is refused.
    EXPECT_EQ(insert(ID_PRODUCT, LIT_SORTASCENDING, "Y"), 1);
    EXPECT_EQ(insert(ID_PRODUCT, LIT_END, "A"), 6);
    EXPECT_EQ(insert(ID_PRODUCT, 9, "beyond the end"), LIT_ERROR);
}

TEST_F(ListControlsTest, ItemHandlesFollowTheirItemsThroughSortedInsertion)
{
    const char* names[] = {"Solo", "Harbor", "Relay"};
    for (ULONG row = 0; row < 3; ++row) {
        // The index holds only until the next insertion, so the handle is set at once. Solo goes
        // in at 0, Harbor then takes 0 and moves Solo to 1, and Relay lands at 1 and moves Solo to
        // 2. Read from the top, the handles are 1, 2, 0.
        const SHORT index = insert(ID_PRODUCT, LIT_SORTASCENDING, names[row]);
        send(ID_PRODUCT, LM_SETITEMHANDLE, MPFROMSHORT(static_cast<USHORT>(index)), MPFROMLONG(row));
    }
    const std::vector<ULONG> expected = {1, 2, 0};  // Harbor, Relay, Solo
    for (SHORT i = 0; i < 3; ++i)
        EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dialog, ID_PRODUCT, LM_QUERYITEMHANDLE, MPFROMSHORT(static_cast<USHORT>(i)), MPVOID)), expected[i]);
}

TEST_F(ListControlsTest, SelectedItemsOfAMultipleSelectionListAreFoundInListOrder)
{
    for (const char* text : {"one", "two", "three", "four"})
        insert(ID_COMPONENTS, LIT_END, text);
    // Selected in reverse, 3 before 1, so that finding 1 first proves the search follows the list
    // and not the order of selection.
    send(ID_COMPONENTS, LM_SELECTITEM, MPFROMSHORT(3), MPFROMLONG(TRUE));
    send(ID_COMPONENTS, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));

    std::vector<SHORT> found;
    // LIT_FIRST starts the search from the top, and passing the last index found continues after
    // it, until LIT_NONE ends the walk.
    for (SHORT i = Selection(dialog, ID_COMPONENTS, LIT_FIRST); i != LIT_NONE; i = Selection(dialog, ID_COMPONENTS, i))
        found.push_back(i);
    EXPECT_EQ(found, (std::vector<SHORT>{1, 3}));

    send(ID_COMPONENTS, LM_DELETEALL, MPVOID);
    insert(ID_COMPONENTS, LIT_END, "again");
    // Emptying the list must drop the selection with it, or the new item could inherit it.
    EXPECT_EQ(Selection(dialog, ID_COMPONENTS, LIT_FIRST), LIT_NONE);
    EXPECT_EQ(ItemTexts(dialog, ID_COMPONENTS), std::vector<std::string>{"again"});
}

TEST_F(ListControlsTest, ItemTextIsCutToTheCallersBuffer)
{
    insert(ID_COMPONENTS, LIT_END, "Traditional Chinese Code Pages");
    char text[8] = "xxxxxxx";

    // The first parameter packs the item index with the buffer size. Eight bytes leave room for 7
    // characters and the closing NUL, and the count returned leaves the NUL out.
    EXPECT_EQ(send(ID_COMPONENTS, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof text), MPFROMP(text)), 7);
    EXPECT_STREQ(text, "Traditi");
    // There is no item 5, so the answer is 0 and the buffer becomes an empty string instead of
    // keeping the earlier text.
    EXPECT_EQ(send(ID_COMPONENTS, LM_QUERYITEMTEXT, MPFROM2SHORT(5, sizeof text), MPFROMP(text)), 0);
    EXPECT_STREQ(text, "");
}

TEST_F(ListControlsTest, EntryFieldTextIsCutToItsLimitAndToTheBuffer)
{
    const HWND field = WinWindowFromID(dialog, ID_DIRECTORY);
    char text[CCHMAXPATH];
    // Nothing has set this text yet; the 9 characters come with the dialog itself.
    EXPECT_EQ(WinQueryWindowText(field, sizeof text, text), 9);
    EXPECT_STREQ(text, "C:\\ROZAVA");

    const std::string longPath = "C:\\" + std::string(300, 'd');
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(260), MPVOID);
    WinSetWindowText(field, longPath.c_str());
    // The path has 303 characters and the limit admits 260, but the buffer must also hold the
    // closing NUL, which leaves 259.
    EXPECT_EQ(WinQueryWindowText(field, sizeof text, text), 259);
    EXPECT_EQ(std::string(text), longPath.substr(0, 259));
}

TEST_F(ListControlsTest, AClickTogglesAnAutomaticCheckBox)
{
    WinShowWindow(dialog, TRUE);
    ASSERT_TRUE(WaitForActiveWindow());
    QCheckBox* box = nullptr;
    for (QCheckBox* candidate : QApplication::activeWindow()->findChildren<QCheckBox*>()) {
        // The box is looked up by its label, since the click needs the Qt widget, while the state
        // is read back below through the control's ID.
        if (candidate->text() == QStringLiteral("Update CONFIG.SYS"))
            box = candidate;
    }
    ASSERT_NE(box, nullptr);

    // On the box itself: the control is wider than its text, and a click past the text misses.
    const QPoint onTheBox(box->height() / 2, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, {}, onTheBox);
    EXPECT_EQ(send(ID_CFGUPDATE, BM_QUERYCHECK, MPVOID), 1) << "a click ticks it";
    QTest::mouseClick(box, Qt::LeftButton, {}, onTheBox);
    EXPECT_EQ(send(ID_CFGUPDATE, BM_QUERYCHECK, MPVOID), 0) << "a second click clears it";
    EXPECT_EQ(send(ID_SAVEBACKUP, BM_QUERYCHECK, MPVOID), 0) << "the other box is untouched";
}

}  // namespace
