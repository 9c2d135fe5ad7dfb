// The program as a user meets it: started, driven through its widgets and keys, and left.
#include "qv7resp/startup.h"

#include "child_process.h"
#include "control_queries.h"
#include "file_dialog_answers.h"
#include "held_save.h"
#include "korvo/controls.h"
#include "korvo/dialogs.h"
#include "korvo/messages.h"
#include "korvo/windows.h"
#include "modal_answers.h"
#include "private_display.h"
#include "qv7resp/globals.h"
#include "save_trace.h"
#include "signalled_saves.h"
#include "core/resources/qv7resp.h"
#include "temporary_directory.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kTitle = "OXM QV7 Create Installation Response File";

// Runs the program; `script` runs once its dialog is on the screen with its first settings made,
// inside the program's own message loop. A dialog the script leaves open is closed afterwards, so
// that a failing script cannot hang the suite; `leftOpen` then tells. A script that never ran, or
// ran with no loop running, fails the test: nothing it would have checked was checked.
struct ProgramRun {
    int exitCode = -1;
    bool leftOpen = false;
};

ProgramRun RunProgram(const std::function<void(HWND)>& script)
{
    ProgramRun run;
    bool scriptRan = false;
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] {
        if (QThread::currentThread()->loopLevel() == 0) {
            ADD_FAILURE() << "the script came up while the program ran no message loop";
            return;
        }
        HWND dialog = NULLHANDLE;
        const bool started = QTest::qWaitFor([&] {
            dialog = WinQueryActiveWindow(HWND_DESKTOP);
            return dialog != NULLHANDLE && Selection(dialog, ID_PRODUCT) != LIT_NONE &&
                   QApplication::activeWindow() != nullptr && QApplication::focusWidget() != nullptr;
        });
        if (!started) {
            ADD_FAILURE() << "the dialog did not come up";
            return;
        }
        scriptRan = true;
        script(dialog);
        // What the script asked for may take a few posted messages to happen (Exit posts its
        // command, and the command posts WM_CLOSE).
        const auto isOpen = [&] { return WinIsWindow(g_hab, dialog) && WinQueryActiveWindow(HWND_DESKTOP) == dialog; };
        static_cast<void>(QTest::qWaitFor([&] { return !isOpen(); }, 300));
        if (isOpen()) {
            run.leftOpen = true;
            WinPostMsg(dialog, WM_CLOSE, MPVOID, MPVOID);
        }
    });
    start.start(0);
    run.exitCode = Qv7RespMain();
    EXPECT_TRUE(scriptRan) << "the program ended without running its dialog, so the script never ran";
    return run;
}

void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    ProcessEvents();
}

USHORT FocusId()
{
    return WinQueryWindowId(WinQueryFocus(HWND_DESKTOP));
}

void Focus(HWND dialog, ULONG id)
{
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, id));
    EXPECT_TRUE(QTest::qWaitFor([&] { return FocusId() == id; })) << "no focus on control " << id;
}

QWidget* HelpWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        for (QWidget* window : widget->findChildren<QWidget*>(QStringLiteral("korvoHelpWindow"))) {
            if (window->isVisible())
                return window;
        }
    }
    return nullptr;
}

// The dialog's Help button, which takes no focus and so is found by its text.
QPushButton* HelpButton()
{
    for (QPushButton* button : QApplication::activeModalWidget()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Help"))
            return button;
    }
    return nullptr;
}

const std::map<std::string, std::vector<std::string>> kComponentsByEdition = {
    {"OXM QV7 Client Kit for Korvo", {"Chart Studio", "Manuals"}},
    {"OXM QV7 Forge Kit for Korvo", {"Catalog Console", "Chart Studio", "Manuals"}},
    {"OXM QV7 Helm Kit for Korvo", {"Chart Studio", "Manuals"}},
    {"OXM QV7 for Korvo - Harbor",
     {"Catalog Console", "Load Gauge", "Chart Studio", "Windows Bridge", "Manuals", "Japanese Code Pages",
      "Korean Code Pages", "Simplified Chinese Code Pages", "Traditional Chinese Code Pages"}},
    {"OXM QV7 for Korvo - Solo", {"Catalog Console", "Load Gauge", "Chart Studio", "Windows Bridge", "Manuals"}},
    {"OXM Relay Hub for Korvo",
     {"Catalog Console", "Chart Studio", "Windows Bridge", "Commit Coordinator", "Manuals", "Japanese Code Pages",
      "Korean Code Pages", "Simplified Chinese Code Pages", "Traditional Chinese Code Pages"}},
    {"OXM Relay Solo for Korvo",
     {"Catalog Console", "Chart Studio", "Windows Bridge", "Manuals", "Japanese Code Pages", "Korean Code Pages",
      "Simplified Chinese Code Pages", "Traditional Chinese Code Pages"}},
};

TEST(Program, StartsWithTheFirstEditionAndTheDefaultOptions)
{
    const ProgramRun run = RunProgram([](HWND dialog) {
        char title[100];
        WinQueryWindowText(dialog, sizeof title, title);
        EXPECT_STREQ(title, kTitle);
        EXPECT_EQ(ItemTexts(dialog, ID_PRODUCT),
                  (std::vector<std::string>{"OXM QV7 Client Kit for Korvo", "OXM QV7 Forge Kit for Korvo", "OXM QV7 Helm Kit for Korvo",
                                            "OXM QV7 for Korvo - Harbor", "OXM QV7 for Korvo - Solo", "OXM Relay Hub for Korvo",
                                            "OXM Relay Solo for Korvo"}));
        EXPECT_EQ(Selection(dialog, ID_PRODUCT), 0);
        EXPECT_EQ(ItemTexts(dialog, ID_COMPONENTS), (std::vector<std::string>{"Chart Studio", "Manuals"}));
        EXPECT_EQ(Selection(dialog, ID_COMPONENTS), LIT_NONE);
        EXPECT_EQ(DialogItemText(dialog, ID_DIRECTORY), "C:\\ROZAVA");
        EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dialog, ID_DIRECTORY, EM_QUERYTEXTLIMIT, MPVOID, MPVOID)), 260u);
        EXPECT_EQ(CheckState(dialog, ID_CFGUPDATE), 1);
        EXPECT_EQ(CheckState(dialog, ID_SAVEBACKUP), 0);

        WinSendDlgItemMsg(dialog, ID_EXIT, BM_CLICK, MPVOID, MPVOID);
    });
    EXPECT_FALSE(run.leftOpen) << "Exit did not end the dialog";
    EXPECT_EQ(run.exitCode, 0);
}

TEST(Program, ChoosingAnEditionListsExactlyItsComponents)
{
    RunProgram([](HWND dialog) {
        Focus(dialog, ID_PRODUCT);
        for (std::size_t item = 0; item < kComponentsByEdition.size(); ++item) {
            // Select a component first: a new edition must not keep it.
            WinSendDlgItemMsg(dialog, ID_COMPONENTS, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
            if (item > 0)
                Key(Qt::Key_Down);
            const std::string edition = ItemTexts(dialog, ID_PRODUCT)[static_cast<std::size_t>(Selection(dialog, ID_PRODUCT))];
            EXPECT_EQ(ItemTexts(dialog, ID_COMPONENTS), kComponentsByEdition.at(edition)) << edition;
            if (item > 0) {
                EXPECT_EQ(Selection(dialog, ID_COMPONENTS), LIT_NONE) << edition;
            }
        }
    });
}

TEST(Program, EnterSavesTheDefaultChoiceThroughTheFileDialog)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("client.rsp");
    FileDialogAnswerer files({{FileDialogAnswer::Kind::Choose, path}});
    MessageBoxAnswerer boxes;

    const ProgramRun run = RunProgram([&](HWND dialog) {
        Focus(dialog, ID_DIRECTORY);
        Key(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !files.offered().empty() && !ReadFile(path).empty(); }));
        WinSendDlgItemMsg(dialog, ID_EXIT, BM_CLICK, MPVOID, MPVOID);
    });

    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(files.offered().size(), 1u);
    EXPECT_EQ(files.offered()[0].title, kTitle);
    EXPECT_TRUE(boxes.shown().empty());
    const std::string file = ReadFile(path);
    const std::string header =
        "* OXM QV7 Client Kit for Korvo\r\n\r\n"
        "FILE              = C:\\ROZAVA\r\n"
        "COMP              = Client Kit\r\n"
        "OVERWRITE         = YES\r\n"
        "CFGUPDATE         = AUTO\r\n"
        "SAVEBACKUP        = NO\r\n\r\n";
    EXPECT_EQ(file.substr(0, header.size()), header);
    EXPECT_EQ(file.size(), 853u) << "the header and the 22 keyword lines of the kit editions";
}

TEST(Program, ARejectedDirectoryIsReportedAndTakesTheFocus)
{
    FileDialogAnswerer files({});
    MessageBoxAnswerer boxes;

    RunProgram([&](HWND dialog) {
        WinSetDlgItemText(dialog, ID_DIRECTORY, "A:\\FLOPPY");
        Focus(dialog, ID_CFGUPDATE);
        WinSendDlgItemMsg(dialog, ID_SAVE, BM_CLICK, MPVOID, MPVOID);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown().empty() && FocusId() == ID_DIRECTORY; }));
        EXPECT_EQ(FocusId(), ID_DIRECTORY);
    });

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "QVR0001E: Invalid File directory entry. Enter a fully qualified Korvo path name.");
    EXPECT_TRUE(files.offered().empty());
}

TEST(Program, ClosingTheWindowEndsTheProgramAndEscapeDoesNot)
{
    const ProgramRun run = RunProgram([](HWND dialog) {
        Key(Qt::Key_Escape);
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dialog) << "Esc is a command the dialog ignores";
        QApplication::activeModalWidget()->close();
    });
    EXPECT_FALSE(run.leftOpen);
    EXPECT_EQ(run.exitCode, 0);
}

TEST(Program, OtherCommandsAndNotificationsChangeNothing)
{
    FileDialogAnswerer files({});
    MessageBoxAnswerer boxes;

    const ProgramRun run = RunProgram([&](HWND dialog) {
        WinSendDlgItemMsg(dialog, ID_COMPONENTS, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
        for (USHORT command : {DID_OK, DID_CANCEL, USHORT{99}})
            EXPECT_EQ(LONGFROMMR(WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_OTHER, FALSE))), TRUE);
        EXPECT_EQ(LONGFROMMR(WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(ID_COMPONENTS, LN_SELECT), MPVOID)), TRUE);
        EXPECT_EQ(LONGFROMMR(WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(ID_PRODUCT, CBN_SHOWLIST), MPVOID)), TRUE);
        ProcessEvents();

        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dialog);
        EXPECT_EQ(Selection(dialog, ID_COMPONENTS), 1) << "the component list was rebuilt";
    });
    EXPECT_TRUE(run.leftOpen) << "a command ended the dialog";
    EXPECT_TRUE(files.offered().empty());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(Program, TabAndArrowKeysMoveAsTheTemplateGroupsThem)
{
    RunProgram([](HWND dialog) {
        Focus(dialog, ID_PRODUCT);
        std::vector<USHORT> tabbed;
        for (int i = 0; i < 6; ++i) {
            Key(Qt::Key_Tab);
            tabbed.push_back(FocusId());
        }
        EXPECT_EQ(tabbed, (std::vector<USHORT>{ID_COMPONENTS, ID_DIRECTORY, ID_CFGUPDATE, ID_SAVEBACKUP, ID_SAVE, ID_PRODUCT}));
        Key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(FocusId(), ID_SAVE);

        std::vector<USHORT> arrowed;
        for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
            Key(key);
            arrowed.push_back(FocusId());
        }
        EXPECT_EQ(arrowed, (std::vector<USHORT>{ID_EXIT, ID_SAVE, ID_EXIT})) << "Help takes no focus";

        Focus(dialog, ID_SAVEBACKUP);
        Key(Qt::Key_Down);
        EXPECT_EQ(FocusId(), ID_DIRECTORY) << "the arrows wrap within the group";
    });
}

// Runs one test in another current directory.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& path) : saved_(QDir::currentPath()) { QDir::setCurrent(QString::fromStdString(path)); }
    ~CurrentDirectory() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

TEST(Program, HelpShowsTheDialogsPanelFromEveryControl)
{
    // The help library is found beside the program, not in the current directory.
    const TemporaryDirectory elsewhere;
    const CurrentDirectory current(elsewhere.path());

    RunProgram([](HWND dialog) {
        for (ULONG control : {ID_PRODUCT, ID_COMPONENTS, ID_DIRECTORY, ID_CFGUPDATE, ID_SAVEBACKUP, ID_SAVE, ID_EXIT}) {
            Focus(dialog, control);
            Key(Qt::Key_F1);
            QWidget* help = HelpWindow();
            ASSERT_NE(help, nullptr) << "F1 on control " << control;
            EXPECT_EQ(help->windowTitle().toStdString(), kTitle);
            EXPECT_EQ(help->findChild<QTextBrowser*>()->property("korvoPanelId").toInt(), 950) << control;
            const QString shown = help->findChild<QTextBrowser*>()->toPlainText();
            for (const char* part : {"Using the keyboard", "Shift+Tab", "Space", "F1", "COMP              = Chart Studio\n"})
                EXPECT_TRUE(shown.contains(QString::fromUtf8(part))) << "the help shows no '" << part << "'";
            help->hide();
            Focus(dialog, control);
        }
        QPushButton* helpButton = HelpButton();
        ASSERT_NE(helpButton, nullptr);
        Focus(dialog, ID_DIRECTORY);
        QWidget* const directoryField = helpButton->window()->focusWidget();
        QTest::mouseClick(helpButton, Qt::LeftButton);
        ProcessEvents();
        EXPECT_NE(HelpWindow(), nullptr);
        EXPECT_EQ(helpButton->window()->focusWidget(), directoryField) << "the Help button took the focus";
    });
}

TEST(Program, ControlsAreNamedForScreenReaders)
{
    RunProgram([](HWND dialog) {
        const std::map<ULONG, std::string> expected = {
            {ID_COMPONENTS, "Optional components:"},
            {ID_DIRECTORY, "File directory:"},
            {ID_CFGUPDATE, "Update CONFIG.SYS"},
            {ID_SAVEBACKUP, "Save backup if product is already installed"},
            {ID_SAVE, "Save..."},
            {ID_EXIT, "Exit"},
            {ID_HELP, "Help"},
        };
        for (const auto& [id, name] : expected) {
            // Help takes no focus; every other control is reached as a user reaches it.
            QWidget* widget = HelpButton();
            if (id != ID_HELP) {
                Focus(dialog, id);
                widget = QApplication::focusWidget();
            }
            ASSERT_NE(widget, nullptr) << name;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(accessible, nullptr) << name;
            EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), name) << "control " << id;
        }

        Key(Qt::Key_F1);
        QWidget* help = HelpWindow();
        ASSERT_NE(help, nullptr);
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(help->findChild<QTextBrowser*>());
        EXPECT_EQ(text->text(QAccessible::Name).toStdString(), "Help text");
    });
}

// A screen reader hears the edition box as "Product:, combo box, <the edition>", and the new
// edition when it changes: the box's label by relation, its current item as name and value, the
// editions as its list's items.
TEST(Program, TheEditionBoxTellsScreenReadersItsLabelItsEditionAndTheEditions)
{
    RunProgram([](HWND dialog) {
        Focus(dialog, ID_PRODUCT);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->role(), QAccessible::ComboBox);
        const auto labels = box->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->text(QAccessible::Name).toStdString(), "Product:");
        const std::string first = ItemTexts(dialog, ID_PRODUCT).front();
        EXPECT_EQ(box->text(QAccessible::Name).toStdString(), first);
        EXPECT_EQ(box->text(QAccessible::Value).toStdString(), first);
        ASSERT_GE(box->childCount(), 1);
        QAccessibleInterface* list = box->child(0);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->childCount(), 7) << "the editions";

        // The toolkit tells screen readers of a new current item where it signals it; the
        // offscreen platform has no accessibility bridge to take the event itself.
        auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_NE(combo, nullptr);
        std::vector<std::string> changes;
        const QMetaObject::Connection watch =
            QObject::connect(combo, &QComboBox::currentTextChanged, [&](const QString& text) { changes.push_back(text.toStdString()); });
        Key(Qt::Key_Down);
        QObject::disconnect(watch);
        const std::string second = ItemTexts(dialog, ID_PRODUCT).at(1);
        EXPECT_EQ(box->text(QAccessible::Name).toStdString(), second);
        EXPECT_EQ(box->text(QAccessible::Value).toStdString(), second);
        EXPECT_EQ(changes, std::vector<std::string>{second}) << "the change was not told";
        WinPostMsg(dialog, WM_CLOSE, MPVOID, MPVOID);
    });
}

// The icon is compiled in: the window shows it wherever the program runs from, no theme needed.
TEST(Program, TheWindowShowsTheProgramsIcon)
{
    RunProgram([](HWND) {
        QWidget* window = QApplication::activeWindow();
        ASSERT_NE(window, nullptr);
        const QImage icon = window->windowIcon().pixmap(48, 48).toImage();
        ASSERT_FALSE(icon.isNull()) << "no icon";
        EXPECT_EQ(icon.size(), QSize(48, 48));
        // Not a blank square: the picture has both opaque and transparent pixels.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(24, 24)), 255);
        WinPostMsg(WinQueryActiveWindow(HWND_DESKTOP), WM_CLOSE, MPVOID, MPVOID);
    });
}

TEST(Program, TheHelpWindowOpensInsideTheScreenBesideTheDialogWhereItFits)
{
    RunProgram([](HWND dialog) {
        Focus(dialog, ID_DIRECTORY);
        Key(Qt::Key_F1);
        QWidget* help = HelpWindow();
        ASSERT_NE(help, nullptr);
        ProcessEvents();
        const QRect area = help->screen()->availableGeometry();
        const QRect helpFrame = help->frameGeometry();
        const QRect dialogFrame = QApplication::activeModalWidget()->frameGeometry();
        EXPECT_TRUE(area.contains(helpFrame)) << "help at " << helpFrame.x() << "," << helpFrame.y() << " " << helpFrame.width()
                                              << "x" << helpFrame.height() << " on " << area.width() << "x" << area.height();
        const bool roomBeside = area.right() - dialogFrame.right() >= helpFrame.width() || dialogFrame.left() - area.left() >= helpFrame.width();
        if (roomBeside) {
            EXPECT_FALSE(helpFrame.intersects(dialogFrame)) << "there was room beside the dialog";
        }
    });
}

// The program started through a link in a folder without a help library, as bin/qv7resp is a
// link to lib/qv7resp/qv7resp once installed: F1 still shows the help.
TEST(ProgramInChild, DISABLED_ShowsHelpWhenStartedThroughALink)
{
    ASSERT_TRUE(InChildProcess()) << "runs only as a child of another test";
    MessageBoxAnswerer boxes;
    RunProgram([](HWND dialog) {
        Focus(dialog, ID_DIRECTORY);
        Key(Qt::Key_F1);
        QWidget* help = HelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->findChild<QTextBrowser*>()->property("korvoPanelId").toInt(), 950);
    });
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text;
}

TEST(Program, FindsItsHelpLibraryWhenStartedThroughALink)
{
    TemporaryDirectory directory;
    const std::string link = directory.file("qv7resp");
    ASSERT_EQ(symlink(QCoreApplication::applicationFilePath().toStdString().c_str(), link.c_str()), 0);
    ChildOptions options;
    options.set = {{"QV7RESP_TEST_CHILD", "1"}};
    const ChildResult result = RunChild({link, "--gtest_filter=ProgramInChild.DISABLED_ShowsHelpWhenStartedThroughALink",
                                         "--gtest_also_run_disabled_tests"}, options);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
}

// The program in a folder without its help library: F1 says so once, and the dialog goes on.
TEST(ProgramInChild, DISABLED_WithoutItsHelpLibraryHelpSaysSoAndTheRestWorks)
{
    ASSERT_TRUE(InChildProcess()) << "runs only as a child of another test";
    MessageBoxAnswerer boxes;

    const ProgramRun run = RunProgram([&](HWND dialog) {
        Focus(dialog, ID_DIRECTORY);
        Key(Qt::Key_F1);
        ProcessEvents();
        EXPECT_EQ(HelpWindow(), nullptr);
        Focus(dialog, ID_DIRECTORY);
        Key(Qt::Key_Down);
        EXPECT_EQ(FocusId(), ID_CFGUPDATE) << "the dialog still takes keys";
        WinSendDlgItemMsg(dialog, ID_EXIT, BM_CLICK, MPVOID, MPVOID);
    });

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("Help is not available"), std::string::npos) << boxes.shown()[0].text;
    EXPECT_NE(boxes.shown()[0].text.find("QV7RESP.HLP"), std::string::npos);
    EXPECT_FALSE(run.leftOpen);
    EXPECT_EQ(run.exitCode, 0);
}

// A copy of this test program in a folder of its own, so that the help library beside the build's
// program, which other tests read at the same time, stays where it is.
TEST(Program, WithoutItsHelpLibraryHelpSaysSoAndTheRestWorks)
{
    TemporaryDirectory directory;
    const std::string copy = directory.file("qv7resp_tests");
    std::filesystem::copy_file(QCoreApplication::applicationFilePath().toStdString(), copy);
    ASSERT_FALSE(std::filesystem::exists(directory.file("QV7RESP.HLP")));
    ChildOptions options;
    options.set = {{"QV7RESP_TEST_CHILD", "1"}};

    const ChildResult result = RunChild({copy, "--gtest_filter=ProgramInChild.DISABLED_WithoutItsHelpLibraryHelpSaysSoAndTheRestWorks",
                                         "--gtest_also_run_disabled_tests"}, options);

    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
    EXPECT_NE(result.standardOutput.find("[  PASSED  ] 1 test"), std::string::npos) << result.standardOutput;
}

TEST(Program, WithoutADisplayItSaysSoInOneLineAndExitsWithStatusOne)
{
    struct DisplayCase {
        const char* name;
        const char* display;  // null: none set
    };
    const DisplayCase cases[] = {
        {"no DISPLAY", nullptr},
        {"a DISPLAY nobody serves", ":65000"},
    };
    for (const DisplayCase& c : cases) {
        ChildOptions options;
        options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"};
        if (c.display != nullptr)
            options.set = {{"DISPLAY", c.display}};
        const ChildResult result = RunChild({QV7RESP_PROGRAM}, options);
        EXPECT_TRUE(result.exited) << c.name << ": ended by signal " << result.signal;
        EXPECT_EQ(result.exitStatus, 1) << c.name;
        EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1) << c.name << ": " << result.standardError;
        EXPECT_NE(result.standardError.find("xvfb-run -a qv7resp"), std::string::npos) << c.name << ": " << result.standardError;
        EXPECT_EQ(result.standardOutput, "") << c.name;
    }
}

// The program saving the default choice through its file dialog and leaving, as a user does; the
// name to save to comes from QV7RESP_TEST_SAVE_PATH. It prints every message box it met, one a
// line, for the test that started it in a child process with a limit or an environment to try.
TEST(ProgramInChild, DISABLED_SavesTheDefaultChoiceAndLeaves)
{
    ASSERT_TRUE(InChildProcess()) << "runs only as a child of another test";
    const char* path = std::getenv("QV7RESP_TEST_SAVE_PATH");
    ASSERT_NE(path, nullptr);
    FileDialogAnswerer files({{FileDialogAnswer::Kind::Choose, path}});
    MessageBoxAnswerer boxes;

    const ProgramRun run = RunProgram([&](HWND dialog) {
        WinSendDlgItemMsg(dialog, ID_SAVE, BM_CLICK, MPVOID, MPVOID);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !files.offered().empty() && QApplication::activeModalWidget() != nullptr &&
                                                 WinQueryActiveWindow(HWND_DESKTOP) == dialog; }));
        ProcessEvents();
        WinSendDlgItemMsg(dialog, ID_EXIT, BM_CLICK, MPVOID, MPVOID);
    });

    EXPECT_FALSE(run.leftOpen);
    EXPECT_EQ(run.exitCode, 0);
    for (const ShownBox& box : boxes.shown())
        std::printf("box: %s\n", box.text.c_str());
}

// The boxes that child printed, in order.
std::vector<std::string> BoxesShown(const std::string& output)
{
    std::vector<std::string> boxes;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("box: ", 0) == 0)
            boxes.push_back(line.substr(5));
    }
    return boxes;
}

ChildResult SaveInChild(const std::string& path, ChildOptions options)
{
    options.set.emplace_back("QV7RESP_TEST_SAVE_PATH", path);
    return RunTestCaseInChild("ProgramInChild.DISABLED_SavesTheDefaultChoiceAndLeaves", options);
}

TEST(Program, AFileSizeLimitIsReportedOnceAndTheProgramLivesOn)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("limited.rsp");
    ChildOptions options;
    options.fileSizeLimit = 700;  // the default choice's file has 853 bytes

    const ChildResult result = SaveInChild(path, options);

    ASSERT_TRUE(result.exited) << "ended by signal " << result.signal << (result.timedOut ? " (timed out)" : "");
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
    EXPECT_EQ(result.standardOutput.find("box: "), result.standardOutput.rfind("box: ")) << result.standardOutput;
    EXPECT_NE(result.standardOutput.find("box: QVR0002E: Error saving file " + path + ". Try a different name.\n"), std::string::npos)
        << result.standardOutput;
    EXPECT_TRUE(std::filesystem::is_empty(directory.path())) << "a partial or temporary file was left";
}

// Every byte is on the disk before the file is put in place: the dialog's save writes, syncs,
// closes, renames and syncs the folder, in that order.
TEST(Program, ASaveSyncsEveryByteBeforeTheFileIsPutInPlace)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("traced.rsp");
    std::ofstream(path, std::ios::binary) << "old\r\n";
    ChildOptions options;
    options.runUnder = SaveTracer(directory.file("trace.log"));

    const ChildResult result = SaveInChild(path, options);

    ASSERT_TRUE(result.exited && result.exitStatus == 0) << result.standardOutput << result.standardError;
    const SaveTrace trace = ReadSaveTrace(directory.file("trace.log"), path);
    EXPECT_EQ(trace.steps, DurableSaveSteps());
    EXPECT_EQ(trace.bytesBeforeSync, std::filesystem::file_size(path));
}

// A signal that ends the program, sent while a save is under way (its sync slowed down), ends it
// once the file is in place: the old file or the new one is there whole, and nothing else. The
// toolkit's own threads, which could take such a signal at any moment, never do.
TEST(Program, AnEndingSignalDuringASaveLeavesOneWholeFileAndNothingElse)
{
    TemporaryDirectory directory;
    TemporaryDirectory runtimeDirectory;
    const std::string path = directory.file("signalled.rsp");
    ASSERT_EQ(SaveInChild(path, {}).exitStatus, 0);
    const std::string saved = ReadFile(path);
    // On a real display, where the toolkit runs threads of its own beside the main one.
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.error();
    ChildOptions options;
    options.deadlineSeconds = 30;
    options.set = {{"DISPLAY", display.name()}, {"QT_QPA_PLATFORM", "xcb"}, {"XDG_RUNTIME_DIR", runtimeDirectory.path()}};
    options.unset = {"WAYLAND_DISPLAY"};
    ExpectSignalsDuringSavesLeaveOneWholeFile(path, "old\r\n", saved, 3, options,
                                              [&](const ChildOptions& saving) { return SaveInChild(path, saving); });
}

// Killed outright while its save is under way, the whole new file in its temporary file: the old
// file is as it was, and nothing else is left, where the file system makes unnamed files.
TEST(Program, AKillDuringASaveLeavesTheOldFileAndNothingElse)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("killed.rsp");
    ExpectKillsDuringSavesLeaveTheOldFileAndNothingElse(path, "old\r\n", 20, {},
                                                        [&](const ChildOptions& saving) { return SaveInChild(path, saving); });
}

// Around the moment the file is put in place: a name that was free when the user chose it and
// that another program takes meanwhile keeps that program's file (the user was never asked about
// it); a folder the user may write and enter but not read (a drop box), which cannot be opened to
// be synced once the file is in place, gets the file saved, with a warning, never an error.
TEST(Program, AroundThePutInPlaceTheDialogSaysWhatHappened)
{
    {
        TemporaryDirectory directory;
        const std::string path = directory.file("new.rsp");
        pid_t saver = 0;

        const ChildResult result = RunWithTheSaveHeld(
            directory.path(), {}, [&](pid_t) { std::ofstream(path, std::ios::binary) << "theirs\r\n"; },
            [&](const ChildOptions& saving) { return SaveInChild(path, saving); }, saver);

        ASSERT_NE(saver, 0) << "no save was held";
        EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
        EXPECT_EQ(BoxesShown(result.standardOutput), std::vector<std::string>{"QVR0002E: Error saving file " + path + ". Try a different name."});
        EXPECT_EQ(ReadFile(path), "theirs\r\n");
        EXPECT_EQ(FilesIn(directory.path()), std::vector<std::string>{"new.rsp"});
    }
    {
        TemporaryDirectory directory;
        ASSERT_EQ(chmod(directory.path().c_str(), 0733), 0);
        const std::string path = directory.file("dropped.rsp");
        ChildOptions ordinary;
        ordinary.asOrdinaryUser = true;
        ordinary.set = {{"HOME", directory.path()}};

        const ChildResult result = SaveInChild(path, ordinary);

        EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
        EXPECT_EQ(BoxesShown(result.standardOutput),
                  std::vector<std::string>{"QVR0005W: The file is saved, but its folder could not be synced: a system crash may still lose it."});
        EXPECT_EQ(ReadFile(path).size(), 853u);
        EXPECT_EQ(FilesIn(directory.path()), std::vector<std::string>{"dropped.rsp"});
    }
}

// A save that fails leaves what was there before: the old file byte for byte, no new or temporary
// file; a device is written in place, as it cannot be replaced.
TEST(Program, AFailedSaveKeepsTheOldFileAndLeavesNothingElse)
{
    TemporaryDirectory directory;
    const std::string old = std::string(370, 'x') + "\r\nold\r\n";
    const std::string path = directory.file("existing.rsp");
    const std::string device = directory.file("full");
    struct FailureCase {
        const char* name;
        std::string path;
        std::optional<rlim_t> fileSizeLimit;
    };
    const FailureCase cases[] = {
        {"an existing file, over the file-size limit", path, 700},
        {"a device that takes nothing", device, std::nullopt},
    };
    {
        std::ofstream(path, std::ios::binary) << old;
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    }
    // A device node of our own with the numbers of the full device; making one needs the right to.
    const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    for (const FailureCase& c : cases) {
        if (c.path == device && !haveDevice) {
            std::printf("skipped: %s (no device node can be made here)\n", c.name);
            continue;
        }
        ChildOptions options;
        options.fileSizeLimit = c.fileSizeLimit;

        const ChildResult result = SaveInChild(c.path, options);

        ASSERT_TRUE(result.exited) << c.name << ": ended by signal " << result.signal;
        EXPECT_EQ(result.exitStatus, 0) << c.name << ": the dialog did not live on\n" << result.standardOutput << result.standardError;
        EXPECT_EQ(BoxesShown(result.standardOutput),
                  (std::vector<std::string>{"QVR0004E: Do you want to overwrite the file?",
                                            "QVR0002E: Error saving file " + c.path + ". Try a different name."}))
            << c.name;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
            left.push_back(entry.path().string());
        std::sort(left.begin(), left.end());
        const std::vector<std::string> made = haveDevice ? std::vector<std::string>{path, device} : std::vector<std::string>{path};
        EXPECT_EQ(left, made) << c.name;
    }
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(ReadFile(path), old) << "the old file was changed";
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (haveDevice) {
        ASSERT_EQ(lstat(device.c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device was replaced by a file";
    }
}

// The program saving as the user asked (QV7RESP_TEST_SAVE_PATH, when set) and leaving the Save As
// dialog or the overwrite question open: once it is, the file QV7RESP_TEST_READY is made, for the
// test that started it to take its display away.
TEST(ProgramInChild, DISABLED_WaitsInASaveForItsDisplayToGo)
{
    ASSERT_TRUE(InChildProcess()) << "runs only as a child of another test";
    const char* ready = std::getenv("QV7RESP_TEST_READY");
    ASSERT_NE(ready, nullptr);
    const char* path = std::getenv("QV7RESP_TEST_SAVE_PATH");
    std::optional<FileDialogAnswerer> files;
    if (path != nullptr)
        files.emplace(std::vector<FileDialogAnswer>{{FileDialogAnswer::Kind::Choose, path}});

    // The click posts the command, whose modal window then runs its own loop: the watch fires there.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != nullptr && (path == nullptr || !files->offered().empty()))
            std::fclose(std::fopen(ready, "w"));
    });
    watch.start(10);
    RunProgram([&](HWND dialog) {
        WinSendDlgItemMsg(dialog, ID_SAVE, BM_CLICK, MPVOID, MPVOID);
        static_cast<void>(QTest::qWaitFor([&] { return false; }, 20000));
    });
    ADD_FAILURE() << "the program ran on without its display";
}

// The display going away under the program (its X server killed, an ssh session dropped) ends it
// with one line and the status 1, whatever it shows: no abort, no core, no sanitizer report, and
// the file it was asked about untouched.
TEST(Program, WhenItsDisplayGoesAwayItSaysSoInOneLineAndExitsWithStatusOne)
{
    TemporaryDirectory directory;
    const std::string runtime = directory.file("runtime");
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    const std::string existing = directory.file("existing.rsp");
    std::ofstream(existing, std::ios::binary) << "keep me";
    const std::string ready = directory.file("ready");
    struct LossCase {
        const char* name;
        bool inChild;      // the test body above, else the program itself with the dialog idle
        const char* path;  // the name the Save As dialog is answered with, else it stays open
    };
    const LossCase cases[] = {
        {"the dialog idle", false, nullptr},
        {"the Save As dialog open", true, nullptr},
        {"the overwrite question up", true, existing.c_str()},
    };
    for (const LossCase& c : cases) {
        PrivateDisplay display;
        ASSERT_FALSE(display.name().empty()) << display.error();
        std::remove(ready.c_str());
        ChildOptions options;
        options.deadlineSeconds = 30;
        options.set = {{"DISPLAY", display.name()}, {"QT_QPA_PLATFORM", "xcb"}, {"XDG_RUNTIME_DIR", runtime}};
        options.unset = {"WAYLAND_DISPLAY"};
        if (c.inChild)
            options.set.emplace_back("QV7RESP_TEST_READY", ready);
        if (c.path != nullptr)
            options.set.emplace_back("QV7RESP_TEST_SAVE_PATH", c.path);
        bool shown = false;
        options.whileRunning = [&] {
            shown = QTest::qWaitFor([&] { return c.inChild ? access(ready.c_str(), F_OK) == 0 : display.showsWindow(kTitle); }, 20000);
            display.kill();
        };

        const ChildResult result = c.inChild ? RunTestCaseInChild("ProgramInChild.DISABLED_WaitsInASaveForItsDisplayToGo", options)
                                             : RunChild({QV7RESP_PROGRAM}, options);

        EXPECT_TRUE(shown) << c.name << ": the program never got that far\n" << result.standardOutput << result.standardError;
        EXPECT_TRUE(result.exited) << c.name << ": ended by signal " << result.signal;
        EXPECT_EQ(result.exitStatus, 1) << c.name;
        const std::string program = c.inChild ? "qv7resp_tests" : "qv7resp";
        EXPECT_EQ(result.standardError, program + ": the display went away\n") << c.name;
        EXPECT_EQ(ReadFile(existing), "keep me") << c.name;
    }
}

TEST(Program, ASaveLeavesNothingInTheUsersHomeOrSettings)
{
    TemporaryDirectory directory;
    const std::string home = directory.file("home");
    const std::string config = directory.file("config");
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    const std::string path = directory.file("saved.rsp");
    ChildOptions options;
    options.set = {{"HOME", home}, {"XDG_CONFIG_HOME", config}};

    const ChildResult result = SaveInChild(path, options);

    ASSERT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
    EXPECT_EQ(ReadFile(path).size(), 853u) << "the response file was not saved";
    for (const std::string& folder : {home, config}) {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            left.push_back(entry.path().string());
        EXPECT_TRUE(left.empty()) << folder << " holds " << left.front();
    }
}

}  // namespace
