// Text crosses between the widgets and the program in the current code page.
#include "korvo/code_page.h"
#include "korvo/controls.h"
#include "korvo/dialogs.h"
#include "korvo/messages.h"
#include "korvo/windows.h"
#include "modal_answers.h"
#include "core/resources/qv7resp.h"

#include <QApplication>
#include <QLineEdit>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs one test in another code page and goes back to 437 afterwards.
class CodePage {
public:
    explicit CodePage(ULONG codePage) { EXPECT_EQ(KorvoSelectCodePage(codePage), TRUE); }
    // The code page is shared by the whole process, so leaving it changed would alter the tests
    // that run later.
    ~CodePage() { KorvoSelectCodePage(437); }
};

TEST(CodePage, FollowsTheLocaleLanguageAndTerritory)
{
    struct LocaleCase {
        const char* locale;
        ULONG codePage;
    };
    // The part after the dot has no say: ko_KR gives 949 although its encoding is EUC-KR, and
    // zh_CN gives 936 although it is UTF-8. Chinese is split by territory, and a locale outside
    // the three languages falls back to 437.
    const LocaleCase cases[] = {
        {"ja_JP.UTF-8", 932}, {"ko_KR.EUC-KR", 949}, {"zh_CN.UTF-8", 936}, {"zh_SG", 936},
        {"zh_TW.Big5", 950},  {"zh_HK.UTF-8", 950},  {"de_DE.UTF-8", 437}, {"C", 437},
        {"", 437},
    };
    for (const LocaleCase& c : cases)
        EXPECT_EQ(CodePageForLocale(c.locale), c.codePage) << c.locale;
}

TEST(CodePage, LeadByteRangesEndWithAPairOfZeros)
{
    struct RangeCase {
        ULONG codePage;
        std::string ranges;
    };
    // The zeros are appended by count, because a string built from a plain literal would end at
    // the first of them. Code page 437 has no lead bytes, so its answer is the closing pair alone.
    const RangeCase cases[] = {
        {437, std::string(2, '\0')},
        {932, std::string("\x81\x9F\xE0\xFC", 4) + std::string(2, '\0')},
        {949, std::string("\x81\xFE", 2) + std::string(2, '\0')},
    };
    for (const RangeCase& c : cases) {
        char buffer[12];
        const COUNTRYCODE country{0, c.codePage};
        ASSERT_EQ(DosQueryDBCSEnv(sizeof buffer, &country, buffer), NO_ERROR);
        // Compares the closing zeros too, but nothing after them in the buffer.
        EXPECT_EQ(std::string(buffer, c.ranges.size()), c.ranges) << c.codePage;
    }
    const COUNTRYCODE unknown{0, 1234};
    char buffer[12];
    EXPECT_NE(DosQueryDBCSEnv(sizeof buffer, &unknown, buffer), NO_ERROR);
}

class EntryFieldCodePageTest : public ::testing::Test {
protected:
    EntryFieldCodePageTest()
        : dialog(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, ID_MAIN_DLG, nullptr)),
          field(WinWindowFromID(dialog, ID_DIRECTORY))
    {
        // Typed keys go to the widget that has the focus, so the window must be shown and active
        // before a test types.
        WinShowWindow(dialog, TRUE);
        EXPECT_TRUE(WaitForActiveWindow());
    }
    ~EntryFieldCodePageTest() override { WinDestroyWindow(dialog); }

    std::string bytes() const
    {
        char text[CCHMAXPATH];
        const LONG length = WinQueryWindowText(field, sizeof text, text);
        return std::string(text, static_cast<std::size_t>(length));
    }

    // Types `text` into the field a character at a time, as a keyboard with those keys would.
    void type(const QString& text)
    {
        WinSetFocus(HWND_DESKTOP, field);
        for (const QChar character : text) {
            // The key code is unknown on purpose: the field has only the event's text to go by.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        }
    }

    // Must stay declared before `field`, whose initialiser looks the control up in this dialog.
    HWND dialog;
    HWND field;
};

TEST_F(EntryFieldCodePageTest, DoubleByteTextCrossesAsCodePageBytesAndCountsBytesAgainstTheLimit)
{
    // Destroyed at the end of the test body, before the fixture, so the dialog is taken down in
    // 437 again.
    const CodePage japanese(932);
    WinSetWindowText(field, "");
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(8), MPVOID);

    type(QString::fromUtf8("D:\\\xE8\xA1\xA8\xE8\xA1\xA8x"));  // D:\表表x: 3 + 2 + 2 + 1 bytes

    // In 932 the second byte of 表 is 0x5C, the same value as a backslash. The text has 6
    // characters but 8 bytes, so a limit that counted characters would still let the next key in.
    EXPECT_EQ(bytes(), "D:\\\x95\x5C\x95\x5Cx");
    type(QStringLiteral("y"));
    EXPECT_EQ(bytes().size(), 8u) << "a ninth byte is over the limit";
}

TEST_F(EntryFieldCodePageTest, TakesOnlyWhatTheCodePageCanExpressAndNoLineBreaksOrNuls)
{
    WinSetWindowText(field, "");
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(260), MPVOID);

    type(QString::fromUtf8("C:\\\xE8\xA1\xA8\xC3\xA4"));  // 表 has no form in 437; ä has one
    EXPECT_EQ(bytes(), "C:\\\x84");

    // type() has put the focus in the entry field, so the focused widget is the line edit behind
    // it.
    QLineEdit* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    edit->insert(QStringLiteral("\nA\r\nB"));
    // The literal is split because "\x84AB" would be read as one longer hexadecimal escape.
    EXPECT_EQ(bytes(), "C:\\\x84" "AB") << "pasted line breaks are dropped";
    // The length is given because the text holds NULs: backslash, X, NUL, Y, NUL make 5 units.
    edit->insert(QString::fromUtf16(u"\\X\0Y\0", 5));
    EXPECT_EQ(bytes(), "C:\\\x84" "AB\\XY") << "pasted NULs are dropped";
}

}  // namespace
