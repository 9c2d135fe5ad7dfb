// The install directory check: which texts pass, and how a rejection is reported.
#include "qv7resp/install_directory.h"

#include "choice_dialog.h"
#include "qv7resp/globals.h"
#include "korvo/windows.h"
#include "modal_answers.h"
#include "core/resources/qv7resp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Directory texts are put into the real dialog's field and judged by ValidateInstallDirectory,
// first with an empty lead byte table and then with a small one. Each test builds an array of
// cases and hands it to check, which runs them all against the fixture's one dialog and one
// message box answerer. The lead byte table is global, so it must be set before check starts and
// stay until check returns.
struct DirectoryCase {
    const char* name;
    std::string text;
    bool accepted;
};

// Puts a stand-in table of lead bytes in place for one test, and the empty one back afterwards.
class LeadBytes {
public:
    // The values are pairs, the first and last byte of a range, closed by a pair of zeros. The
    // list must be no longer than g_dbcsLeadRanges, since the copy does not check the size.
    explicit LeadBytes(std::initializer_list<UCHAR> ranges)
    {
        // Clearing first means a short list is followed by zeros and not by ranges left from
        // before.
        std::fill(std::begin(g_dbcsLeadRanges), std::end(g_dbcsLeadRanges), 0);
        std::copy(ranges.begin(), ranges.end(), g_dbcsLeadRanges.begin());
    }
    ~LeadBytes() { std::fill(std::begin(g_dbcsLeadRanges), std::end(g_dbcsLeadRanges), 0); }
};

class InstallDirectoryTest : public ::testing::Test {
protected:
    InstallDirectoryTest()
    {
        dialog.show();
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failure here
        // is recorded and the test goes on.
        EXPECT_TRUE(WaitForActiveWindow());
    }

    // Runs each case through the real directory field, and checks the answer, the message and
    // where the focus went.
    void check(const DirectoryCase* cases, std::size_t count)
    {
        for (const DirectoryCase* c = cases; c != cases + count; ++c) {
            dialog.setDirectory(c->text);
            const HWND field = WinWindowFromID(dialog.hwnd(), ID_DIRECTORY);
            const HWND otherControl = WinWindowFromID(dialog.hwnd(), ID_SAVEBACKUP);
            // The focus starts away from the directory field, so a rejection has to move it there
            // and an acceptance has to leave it alone.
            WinSetFocus(HWND_DESKTOP, otherControl);
            // The answerer keeps the boxes of earlier cases, so only the growth of the list
            // belongs to this case: one box for a rejection, none for an acceptance.
            const std::size_t shownBefore = boxes.shown().size();

            const ULONG result = ValidateInstallDirectory(dialog.hwnd());

            EXPECT_EQ(result, c->accepted ? kDirectoryAccepted : kDirectoryRejected) << c->name;
            EXPECT_EQ(boxes.shown().size(), shownBefore + (c->accepted ? 0 : 1)) << c->name;
            // Without the second condition, a missing box would make back() read an earlier case's
            // message, or an empty list.
            if (!c->accepted && boxes.shown().size() > shownBefore) {
                EXPECT_EQ(boxes.shown().back().text,
                          "QVR0001E: Invalid File directory entry. Enter a fully qualified Korvo path name.");
            }
            WaitForActiveWindow();  // the dialog takes the activation back from the closed message box
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), c->accepted ? otherControl : field) << c->name;
            // The longest case has 259 characters, so the buffer needs 260 bytes with the
            // terminating null.
            char after[CCHMAXPATH];
            WinQueryWindowText(field, sizeof after, after);
            EXPECT_EQ(after, c->text) << c->name << ": the field keeps what the user typed";
        }
    }

    ChoiceDialog dialog;
    MessageBoxAnswerer boxes;
};

TEST_F(InstallDirectoryTest, SingleByteCodePage)
{
    // The longest accepted path is 3 characters of root plus 256 of 'p', 259 in all.
    const DirectoryCase cases[] = {
        {"the initial text", "C:\\ROZAVA", true},
        {"drive letter in lower case", "d:\\rozava", true},
        {"leading and trailing spaces do not count", "  d:\\x  ", true},
        {"a space inside a component", "D:\\a b", true},
        {"a component with more than a space", "D:\\ x", true},
        {"dots beside other characters", "D:\\a.b\\...x\\d", true},
        {"drive Z", "Z:\\X", true},
        {"control characters are not forbidden", "D:\\a\tb", true},
        {"bytes above 127 are not forbidden", "D:\\\x81\xFE", true},
        {"a path of 259 characters", "D:\\" + std::string(256, 'p'), true},
        {"drive A", "A:\\X", false},
        {"drive b", "b:\\x", false},
        {"not a letter", "1:\\X", false},
        {"a byte above 127 is no drive letter", "\xC4:\\X", false},
        {"no backslash", "D:", false},
        {"nothing after the root", "D:\\", false},
        {"spaces only after the root", "D:\\   ", false},
        {"a backslash right after the root", "D:\\\\x", false},
        {"an empty component", "D:\\a\\\\b", false},
        {"a backslash at the end", "D:\\a\\", false},
        {"a component of one dot", "D:\\.", false},
        {"a component of two dots", "D:\\a\\..\\b", false},
        {"a component of spaces and dots", "D:\\a\\ .\\b", false},
        {"slash for backslash", "D:/x", false},
        {"forbidden <", "D:\\a<b", false},
        {"a second colon", "D:\\a:b", false},
        {"forbidden ?", "D:\\a?b", false},
        {"forbidden \"", "D:\\a\"b", false},
        {"forbidden |", "D:\\a|b", false},
        {"forbidden *", "D:\\a*b", false},
        {"forbidden >", "D:\\a>b", false},
        {"an empty field", "", false},
        {"spaces only", "    ", false},
        {"a tab before the drive", "\tD:\\x", false},
        {"0x95 0x5C is a backslash at the end here", "D:\\\x95\x5C", false},
    };
    check(cases, std::size(cases));
}

TEST_F(InstallDirectoryTest, DoubleByteCodePage)
{
    // Named so that it lives to the end of the test; a temporary would empty the table before
    // check runs. Only 0x81 and 0x95 are lead bytes here.
    const LeadBytes leadBytes{0x81, 0x81, 0x95, 0x95, 0, 0};
    // The first text has the same bytes as the last single-byte case but the opposite answer: 0x95
    // now takes 0x5C as its second half, so no backslash ends the path.
    const DirectoryCase cases[] = {
        {"a trail byte 0x5C is no separator", "D:\\\x95\x5C", true},
        {"a trail byte 0x7C is no '|'", "D:\\\x81\x7C", true},
        {"a lead byte at the very end", "D:\\a\x95", true},
        {"a separator after a double-byte character", "D:\\\x95\x5C\\b", true},
        {"an empty component after a double-byte character", "D:\\\x95\x5C\\\\b", false},
        {"a lead byte for the drive letter", "\x81\x41:\\X", false},
        {"a forbidden character after a double-byte one", "D:\\\x81\x41?", false},
    };
    check(cases, std::size(cases));
}

}  // namespace
