// The editor on its real widgets: a file opened, a value typed into the table's editor, the file
// saved, and the bytes compared with what the generator writes for the same change.
#include "qv7resp_edit/main_window.h"
#include "qv7resp_edit/recovery_copy.h"

#include "core/catalog/catalog_names.h"

#include "editor_driver.h"

#include "child_process.h"
#include "file_dialog_answers.h"
#include "held_save.h"
#include "modal_answers.h"
#include "private_display.h"
#include "save_trace.h"
#include "signalled_saves.h"
#include "temporary_directory.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The edition a Harbor file's misspelt first COMP (the listed line holding `line`) was meant for,
// used; then the components the Harbor file names, which only that edition has.
void UseTheHarborItMeant(MainWindow& window, const std::string& line)
{
    ResolveLine(window, line, true);
    EXPECT_EQ(window.choice()->edition()->currentText().toStdString(), "OXM QV7 for Korvo - Harbor");
    for (const char* component : {"Catalog Console", "Load Gauge", "Manuals"})
        ResolveLine(window, std::string("COMP = ") + component + " (", true);
}

// Files of every kind opened, mended and filled in through the real controls by keyboard, and
// saved: the bytes are the generator's for the same file mended by hand.
TEST(Editor, SavesWhatTheGeneratorWritesForTheSameChange)
{
    const std::string harbor = ReadFile(kExamples + "harbor.rsp");
    const std::string mistakes = ReadFile(kExamples + "harbor-mistakes.rsp");
    const std::string solo = ReadFile(kExamples + "solo.rsp");
    struct FileCase {
        const char* name;
        std::string content;  // the file opened
        ULONG codePage;
        std::function<void(MainWindow&)> edit;
        std::string mended;   // the same file mended by hand, for the generator
        std::vector<std::string> arguments;
    };
    const FileCase cases[] = {
        {"a clean file", harbor, 437,
         [](MainWindow& w) {
             TypeValue(*w.table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("4"));
             TypeValue(*w.table(), QStringLiteral("DIR_CACHE"), QStringLiteral("NO"));
             TypeValue(*w.table(), QStringLiteral("DFT_MON_LOCK"), QStringLiteral("OFF"));
             TypeValue(*w.table(), QStringLiteral("NNAME"), QStringLiteral("HARBOR02"));
             TypeValue(*w.table(), QStringLiteral("SVCENAME"), QString());  // a comment again
         },
         Replaced(harbor, "SVCENAME           = qv7svc", "*SVCENAME          = char(14)"),
         {"-s", "DIAGLEVEL=4", "-s", "DIR_CACHE=NO", "-s", "DFT_MON_LOCK=OFF", "-s", "NNAME=HARBOR02"}},
        {"each kind of problem", mistakes, 437,
         [](MainWindow& w) {
             ResolveLine(w, "COMP = Load Gage", true);
             ResolveLine(w, "MAXAGENT = 400", true);
             ResolveLine(w, "CFGUPDATE = YES", false);
             // The file has no CFGUPDATE line now; stating one is choosing its word.
             w.choice()->cfgUpdate()->click();
             w.choice()->cfgUpdate()->click();
             TypeDirectory(w, QStringLiteral("D:\\OXM\\QV7"));
             TypeValue(*w.table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("2"));
         },
         Replaced(Replaced(Replaced(Replaced(Replaced(mistakes, "Load Gage", "Load Gauge"), "CFGUPDATE         = YES", "CFGUPDATE         = AUTO"),
                                    "MAXAGENT           =", "MAXAGENTS           ="),
                           "D:OXM\\QV7", "D:\\OXM\\QV7"),
                  "DIAGLEVEL          = 9", "DIAGLEVEL          = 2"),
         {}},
        {"an unknown keyword and an overlong line", harbor + "VENDOR_TAG = 1\r\n* " + std::string(5000, 'x') + "\r\n", 437,
         [](MainWindow& w) {
             ASSERT_FALSE(w.lines()->useButton()->isEnabled()) << "a suggestion for a name like no other";
             ResolveLine(w, "VENDOR_TAG = 1", false);
             ResolveLine(w, "the line is longer than 4096 bytes", false);
         },
         harbor, {}},
        // An exception applies to the line it stands before: kept before the next line, it would
        // silence that one.
        {"an exception before a line removed",
         Replaced(harbor, "DIAGLEVEL          = 3\r\n",
                  "* qv7resp-check: ignore unknown-keyword -- the vendor's own\r\nVENDOR_TAG = 1\r\nDIAGLEVEL          = 3\r\n"),
         437, [](MainWindow& w) { ResolveLine(w, "VENDOR_TAG = 1 (an exception let it pass the check); with the exception comment on line 28", false); },
         harbor, {}},
        {"another edition's keyword", solo + "SVCENAME = qv7svc\r\n", 437, [](MainWindow& w) { ResolveLine(w, "Line 69: SVCENAME = qv7svc", false); },
         solo, {}},
        {"a misspelt edition", Replaced(harbor, "COMP              = Harbor", "COMP = Harbour"), 437,
         [](MainWindow& w) {
             EXPECT_EQ(w.choice()->edition()->currentIndex(), -1) << "no edition is chosen for the user";
             UseTheHarborItMeant(w, "COMP = Harbour (the first COMP names the edition");
         },
         Replaced(harbor, "COMP              = Harbor", "COMP = Harbor"), {}},
        {"an edition in another case", Replaced(harbor, "COMP              = Harbor", "COMP = harbor"), 437,
         [](MainWindow& w) { UseTheHarborItMeant(w, "COMP = harbor ("); }, Replaced(harbor, "COMP              = Harbor", "COMP = Harbor"), {}},
        {"an edition by its long name", Replaced(harbor, "COMP              = Harbor", "COMP = OXM QV7 for Korvo - Harbor"), 437,
         [](MainWindow& w) { UseTheHarborItMeant(w, "COMP = OXM QV7 for Korvo - Harbor ("); },
         Replaced(harbor, "COMP              = Harbor", "COMP = Harbor"), {}},
        {"a double-byte directory in 932", Replaced(harbor, "D:\\OXM\\QV7\r\n", "D:\\\x83\x5c\\QV7\r\n"), 932,
         [](MainWindow& w) {
             EXPECT_TRUE(w.choice()->directoryProblem()->isHidden()) << w.choice()->directoryProblem()->text().toStdString();
             TypeValue(*w.table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));
         },
         Replaced(harbor, "D:\\OXM\\QV7\r\n", "D:\\\x83\x5c\\QV7\r\n"), {"-s", "DIAGLEVEL=1"}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        const std::string opened = directory.file("opened.rsp");
        const std::string mended = directory.file("mended.rsp");
        std::ofstream(opened, std::ios::binary) << c.content;
        std::ofstream(mended, std::ios::binary) << c.mended;
        std::unique_ptr<MainWindow> window = OpenWindow(opened, c.codePage);
        ASSERT_TRUE(window);
        MessageBoxAnswerer boxes;

        c.edit(*window);
        const std::string saved = directory.file("saved.rsp");
        ASSERT_TRUE(window->saveTo(saved));

        EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text;
        EXPECT_EQ(ReadFile(saved), Generated(mended, c.arguments, c.codePage));
        EXPECT_FALSE(window->document().modified());
        EXPECT_EQ(window->windowTitle().toStdString(), "saved.rsp[*] - qv7resp-edit");
        EXPECT_EQ(window->summary()->text().toStdString(), "No problems");
    }
}

// Each value opens the editor its rule calls for, and is checked as it is entered, ranges bound
// by MAXAGENTS against the file's own.
TEST(Editor, EachValueHasTheEditorOfItsRuleAndIsCheckedAsItIsEntered)
{
    std::unique_ptr<MainWindow> window = OpenWindow(kExamples + "harbor.rsp");
    ASSERT_TRUE(window);
    QTableView& table = *window->table();
    EXPECT_EQ(EditorKind(table, QStringLiteral("DIAGLEVEL")), "spin box");
    EXPECT_EQ(EditorKind(table, QStringLiteral("KPQSQLRTYPE")), "list");
    EXPECT_EQ(EditorKind(table, QStringLiteral("NNAME")), "line");
    EXPECT_EQ(EditorKind(table, QStringLiteral("AGENTPRI")), "line");

    // An editor starts from the value the file gives.
    table.setFocus();
    table.setCurrentIndex(table.model()->index(RowOf(table, QStringLiteral("DIAGLEVEL")), KeywordModel::Value));
    QTest::keyClick(&table, Qt::Key_F2);
    const QPointer<QSpinBox> spin = qobject_cast<QSpinBox*>(OpenEditor(table));
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->cleanText().toStdString(), "3");
    QTest::keyClick(spin, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spin.isNull() || !spin->isVisible(); }, 1000));

    // MAXCAGENTS (200) is bound by MAXAGENTS (400): lowering MAXAGENTS puts it out of range.
    EXPECT_EQ(StateOf(table, QStringLiteral("MAXCAGENTS")), "filled");
    TypeValue(table, QStringLiteral("MAXAGENTS"), QStringLiteral("100"));
    EXPECT_NE(StateOf(table, QStringLiteral("MAXCAGENTS")).find("out of its range"), std::string::npos)
        << StateOf(table, QStringLiteral("MAXCAGENTS"));
    EXPECT_EQ(window->summary()->text().toStdString(), "1 problem");

    // A number below the range's start, typed into its spin box, stays as typed and is marked.
    TypeValue(table, QStringLiteral("AGENT_STACK_SZ"), QStringLiteral("5"));
    EXPECT_EQ(table.model()->index(RowOf(table, QStringLiteral("AGENT_STACK_SZ")), KeywordModel::Value).data().toString().toStdString(), "5");
    EXPECT_NE(StateOf(table, QStringLiteral("AGENT_STACK_SZ")).find("out of its range"), std::string::npos);
    TypeValue(table, QStringLiteral("AGENT_STACK_SZ"), QString());
    // And one past its end: the keystroke is taken, not swallowed.
    TypeValue(table, QStringLiteral("DIAGLEVEL"), QStringLiteral("9"));
    EXPECT_EQ(table.model()->index(RowOf(table, QStringLiteral("DIAGLEVEL")), KeywordModel::Value).data().toString().toStdString(), "9");
    EXPECT_NE(StateOf(table, QStringLiteral("DIAGLEVEL")).find("out of its range"), std::string::npos) << StateOf(table, QStringLiteral("DIAGLEVEL"));
    TypeValue(table, QStringLiteral("DIAGLEVEL"), QStringLiteral("3"));

    // A character the code page cannot hold is refused as it is typed.
    TypeValue(table, QStringLiteral("NNAME"), QStringLiteral("HAR\u20acBOR"));
    EXPECT_EQ(table.model()->index(RowOf(table, QStringLiteral("NNAME")), KeywordModel::Value).data().toString().toStdString(), "HARBOR");

    // A password shows hidden, to the eye and to a screen reader, and its file is its owner's alone.
    TypeValue(table, QStringLiteral("ZARO_PASSWORD"), QStringLiteral("s3cret"));
    const QModelIndex password = table.model()->index(RowOf(table, QStringLiteral("ZARO_PASSWORD")), KeywordModel::Value);
    EXPECT_EQ(password.data().toString().toStdString(), "********");
    EXPECT_EQ(password.data(Qt::EditRole).toString().toStdString(), "s3cret");
    EXPECT_EQ(password.data(Qt::AccessibleTextRole).toString().toStdString(), "Value: ********");
    TemporaryDirectory directory;
    const std::string saved = directory.file("secret.rsp");
    {
        MessageBoxAnswerer boxes({"Save anyway"});  // MAXCAGENTS is still out of range
        ASSERT_TRUE(window->saveTo(saved));
    }
    struct stat status {};
    ASSERT_EQ(stat(saved.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_NE(ReadFile(saved).find("\r\nZARO_PASSWORD      = s3cret\r\n"), std::string::npos);

    // The install directory is checked as it is typed, in the checker's words and with where.
    TypeDirectory(*window, QStringLiteral("D:OXM"));
    EXPECT_FALSE(window->choice()->directoryProblem()->isHidden());
    EXPECT_EQ(window->choice()->directoryProblem()->text().toStdString(),
              "Character 2: the drive letter must be followed by \":\\\"");

    // The filter by name, and the keywords filled in only.
    QTest::keyClicks(window->nameFilter(), QStringLiteral("dft_mon"));
    EXPECT_EQ(table.model()->rowCount(), 6);
    window->nameFilter()->clear();
    window->filledInOnly()->setChecked(true);
    EXPECT_EQ(table.model()->rowCount(), static_cast<int>(window->document().draft().values.size()));
}

// Closing with unsaved changes asks, and does what the answer says; nothing is lost unasked.
TEST(Editor, ClosingWithUnsavedChangesAsksFirst)
{
    struct CloseCase {
        const char* answer;
        bool closes;
        bool saved;
    };
    const CloseCase cases[] = {{"Save", true, true}, {"Discard", true, false}, {"Cancel", false, false}};
    for (const CloseCase& c : cases) {
        TemporaryDirectory directory;
        const std::string path = directory.file("harbor.rsp");
        const std::string before = CopyExample("harbor.rsp", path);
        std::variant<EditDocument, std::string> document = EditDocument::Open(path, 437);
        ASSERT_TRUE(std::holds_alternative<EditDocument>(document));
        MainWindow window(std::get<EditDocument>(std::move(document)));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        TypeValue(*window.table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));
        MessageBoxAnswerer boxes({c.answer});

        const bool closed = window.close();

        ASSERT_EQ(boxes.shown().size(), 1u) << c.answer;
        EXPECT_EQ(boxes.shown()[0].text, "Save the changes to harbor.rsp before closing?");
        // In the order the desktop's conventions put them.
        std::vector<std::string> buttons = boxes.shown()[0].buttons;
        std::sort(buttons.begin(), buttons.end());
        EXPECT_EQ(buttons, (std::vector<std::string>{"Cancel", "Discard", "Save"}));
        EXPECT_EQ(boxes.shown()[0].defaultButton, "Save");
        EXPECT_EQ(closed, c.closes) << c.answer;
        EXPECT_EQ(ReadFile(path) != before, c.saved) << c.answer;
        EXPECT_EQ(window.document().modified(), !c.saved) << c.answer;
    }
}

// A value still being typed, not yet entered, counts as the table shows it: a save writes it, and
// closing asks about it.
TEST(Editor, AValueStillBeingTypedIsSavedAndAskedAbout)
{
    for (const bool closing : {false, true}) {
        TemporaryDirectory directory;
        const std::string path = directory.file("harbor.rsp");
        CopyExample("harbor.rsp", path);
        const std::string expected = Generated(path, {"--set=DIAGLEVEL=1"});
        std::unique_ptr<MainWindow> window = OpenWindow(path);
        ASSERT_TRUE(window);
        QTableView& table = *window->table();
        ASSERT_TRUE(StartTyping(table, QStringLiteral("DIAGLEVEL"), QStringLiteral("1")) != nullptr);
        MessageBoxAnswerer boxes({"Save"});

        EXPECT_TRUE(closing ? window->close() : window->save());

        EXPECT_EQ(boxes.shown().size(), closing ? 1u : 0u);
        EXPECT_EQ(ReadFile(path), expected) << (closing ? "closing" : "saving");
        EXPECT_EQ(OpenEditor(table), nullptr);
    }
}

// A file's name is the system's bytes, valid text or not: the file opened, by its name or by a
// drop, is the file saved, and no other file is made.
TEST(Editor, SavesTheFileOpenedWhateverBytesItsNameHas)
{
    TemporaryDirectory directory;
    const std::string latin1Name = directory.file("caf\xE9.rsp");  // no valid UTF-8
    CopyExample("harbor.rsp", latin1Name);
    const std::string other = directory.file("solo.rsp");
    CopyExample("solo.rsp", other);
    const std::string expected = Generated(latin1Name, {"--set=DIAGLEVEL=1"});
    for (const bool dropped : {false, true}) {
        std::unique_ptr<MainWindow> window = OpenWindow(dropped ? other : latin1Name);
        ASSERT_TRUE(window);
        if (dropped)
            DropOn(*window, QUrl::fromEncoded("file://" + QByteArray::fromStdString(latin1Name).toPercentEncoding("/")));
        ASSERT_EQ(window->document().path(), latin1Name);
        TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));

        ASSERT_TRUE(window->save());

        EXPECT_EQ(ReadFile(latin1Name), expected);
        CopyExample("harbor.rsp", latin1Name);
    }
    // Save As offers the name only where its dialog can give it back as it is.
    for (const auto& [opened, offered] : {std::pair{other, other}, std::pair{latin1Name, std::string()}}) {
        std::unique_ptr<MainWindow> window = OpenWindow(opened);
        ASSERT_TRUE(window);
        FileDialogAnswerer dialogs({{FileDialogAnswer::Kind::Cancel, ""}});
        EXPECT_FALSE(window->saveAs());
        ASSERT_EQ(dialogs.offered().size(), 1u);
        EXPECT_EQ(dialogs.offered()[0].startingPath, offered);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"caf\xE9.rsp", "solo.rsp"}));
}

// A line the editor has no field for is never dropped by a save: the save is refused, naming
// how to resolve them; each is listed with the checker's word and a suggestion where one fits. The
// file's own comments are no such lines: they are kept where they stand.
TEST(Editor, ASaveIsRefusedWhileALineHasNoField)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("mistakes.rsp");
    const std::string before = ReadFile(kExamples + "harbor-mistakes.rsp") +
                               "NOT AN ASSIGNMENT\r\nDIAGLEVEL = 1\r\n* ask before raising MAXAGENTS\r\n*NNAME = OLDHOST\r\n"
                               "*ZARO_PASSWORD = s3cret\r\n*NUMDB             = 1 - 60000\r\n*\r\n* old: zaro_password:\thunter2\r\n"
                               "* qv7resp-check: ignore value-range -- applies to no line\r\n";
    std::ofstream(path, std::ios::binary) << before;
    std::variant<EditDocument, std::string> opened = EditDocument::Open(path, 437);
    ASSERT_TRUE(std::holds_alternative<EditDocument>(opened));
    EditDocument& document = std::get<EditDocument>(opened);
    std::vector<std::string> lines;
    for (const LineWithoutField& line : document.linesWithoutField())
        lines.push_back(std::to_string(line.line) + "|" + line.text + "|" + line.why + "|" + line.suggestion.value_or("-"));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "6|COMP = Load Gage|\"Load Gage\" is not a component of Harbor; its components are Catalog Console, Load Gauge, "
                         "Chart Studio, Windows Bridge, Manuals, Japanese Code Pages, Korean Code Pages, Simplified Chinese Code Pages, "
                         "Traditional Chinese Code Pages|Load Gauge",
                         "9|CFGUPDATE = YES|CFGUPDATE is AUTO or MANUAL, not \"YES\"|-",
                         "39|MAXAGENT = 400|unknown keyword \"MAXAGENT\"; did you mean \"MAXAGENTS\"?|MAXAGENTS",
                         "88|NOT AN ASSIGNMENT|expected KEYWORD = VALUE, a comment starting with '*', or an empty line|-",
                         "89|DIAGLEVEL = 1|DIAGLEVEL is given again (first on line 28)|-"}));
    EXPECT_EQ(document.draft().values.at(*FindKeyword("DIAGLEVEL")), "9") << "the first value is the one kept";
    const std::string written = document.bytes();
    EXPECT_TRUE(written.ends_with("* ask before raising MAXAGENTS\r\n*NNAME = OLDHOST\r\n*ZARO_PASSWORD = s3cret\r\n*NUMDB             = 1 - 60000\r\n*\r\n"
                                  "* old: zaro_password:\thunter2\r\n* qv7resp-check: ignore value-range -- applies to no line\r\n"))
        << "the comments after the last assignment stay at the end, byte for byte";
    MainWindow window(std::move(document));
    MessageBoxAnswerer boxes;

    EXPECT_FALSE(window.saveTo(path));

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "5 lines of the file opened have no place in the file saved. Use the suggestion or remove each one "
                                     "under \"Lines without a field\" first.");
    EXPECT_EQ(ReadFile(path), before);
}

// The Harbor example, then `first`, then `count` lines that are no assignment.
std::string HarborWithJunk(int count, const std::string& first = "")
{
    std::string junk = ReadFile(kExamples + "harbor.rsp") + first;
    for (int i = 0; i < count; ++i)
        junk += "JUNK LINE " + std::to_string(i) + "\r\n";
    return junk;
}

// Lines without a field are removed as many at once as are chosen: a file that is mostly junk is
// mended with Ctrl+A and Delete.
TEST(Editor, RemovesTheLinesChosenAtOnce)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("junk.rsp");
    std::ofstream(path, std::ios::binary) << HarborWithJunk(1000);
    std::unique_ptr<MainWindow> window = OpenWindow(path);
    ASSERT_TRUE(window);
    const ListedLines lines{window->lines()->lines()};
    ASSERT_EQ(lines.count(), 1000);
    lines.view->setFocus();

    QTest::keyClick(lines.view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window->lines()->removeButton()->text().toStdString(), "&Remove 1000 lines");
    EXPECT_FALSE(window->lines()->useButton()->isEnabled());
    QTest::keyClick(lines.view, Qt::Key_Delete);

    EXPECT_EQ(lines.count(), 0);
    EXPECT_EQ(window->summary()->text().toStdString(), "No problems");
    EXPECT_TRUE(window->table()->hasFocus()) << "the keyboard is left where no control is shown";
    ASSERT_TRUE(window->save());
    EXPECT_EQ(ReadFile(path), ReadFile(kExamples + "harbor.rsp"));
}

// Any file the checker reads opens, however many problems it has, to be mended here; a line too
// long to read shows its start and its length, so that it is never removed unseen.
TEST(Editor, AnyFileTheCheckerReadsOpensWithEveryLineShown)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("junk.rsp");
    std::ofstream(path, std::ios::binary) << HarborWithJunk(12000, "LONG " + std::string(4995, 'y') + "\r\n");
    std::unique_ptr<MainWindow> window = OpenWindow(path);
    ASSERT_TRUE(window);
    const ListedLines lines{window->lines()->lines()};
    ASSERT_EQ(lines.count(), 12001);
    EXPECT_EQ(window->summary()->text().toStdString(), "12001 lines without a field");

    const std::string shown = lines.text(0);
    EXPECT_EQ(shown.substr(0, 20), "Line 88: LONG yyyyyy") << shown;
    EXPECT_NE(shown.find("(5000 bytes) (the line is longer than 4096 bytes)"), std::string::npos) << shown;
    const QString whole = lines.view->model()->index(0, 0).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(whole.contains(QString(4091, QLatin1Char('y')))) << "the tooltip shows the line's first 4096 bytes";
    EXPECT_EQ(lines.view->model()->index(0, 0).data(Qt::AccessibleTextRole), whole);

    lines.view->setFocus();
    QTest::keyClick(lines.view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(lines.view, Qt::Key_Delete);
    EXPECT_EQ(lines.count(), 0);
    ASSERT_TRUE(window->save());
    EXPECT_EQ(ReadFile(path), ReadFile(kExamples + "harbor.rsp"));
}

// The text of the one header cell in `cells`. The table makes these cells for the call and keeps
// none: each is given to Qt's cache of interfaces, which deletes it, as the desktop's bus does.
std::string HeaderText(const QList<QAccessibleInterface*>& cells)
{
    for (QAccessibleInterface* cell : cells)
        QAccessible::uniqueId(cell);
    return cells.size() == 1 ? cells[0]->text(QAccessible::Name).toStdString() : "(" + std::to_string(cells.size()) + " cells)";
}

// A screen reader moving across a row hears one field at a time, each said with its column, and
// the keyword as the row's header; the same through the table interface the desktop's bus reads.
TEST(Editor, AScreenReaderHearsEachCellAsItsColumnSays)
{
    std::unique_ptr<MainWindow> window = OpenWindow(kExamples + "harbor.rsp");
    ASSERT_TRUE(window);
    TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("9"));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window->table());
    ASSERT_TRUE(table != nullptr && table->tableInterface() != nullptr);
    const int row = RowOf(*window->table(), QStringLiteral("DIAGLEVEL"));
    std::vector<std::string> heard;
    for (int column = 0; column < table->tableInterface()->columnCount(); ++column) {
        QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column);
        ASSERT_TRUE(cell != nullptr && cell->tableCellInterface() != nullptr);
        heard.push_back(cell->text(QAccessible::Name).toStdString());
        EXPECT_EQ(HeaderText(cell->tableCellInterface()->rowHeaderCells()), "DIAGLEVEL");
        EXPECT_EQ(HeaderText(cell->tableCellInterface()->columnHeaderCells()),
                  window->table()->model()->headerData(column, Qt::Horizontal).toString().toStdString());
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"DIAGLEVEL", "Value: 9", "Valid values: 0 - 4",
                                               "State: the value \"9\" of DIAGLEVEL is out of its range 0 - 4"}));
    // Filtered, the rows keep their headers.
    TypeText(window->nameFilter(), QStringLiteral("MAXAGENTS"));
    EXPECT_EQ(HeaderText(table->tableInterface()->cellAt(0, 1)->tableCellInterface()->rowHeaderCells()), "MAXAGENTS");
}

// A component's line says why it has no field as the file stands: after a change of product, by
// the new product's components.
TEST(Editor, ALinesReasonFollowsTheProductChosen)
{
    std::unique_ptr<MainWindow> window = OpenWindow(kExamples + "harbor-mistakes.rsp");
    ASSERT_TRUE(window);
    const ListedLines lines{window->lines()->lines()};
    const auto reasonOf = [&](const std::string& text) {
        for (int i = 0; i < lines.count(); ++i) {
            if (lines.text(i).find(text) != std::string::npos)
                return lines.text(i);
        }
        return std::string("(not listed)");
    };
    EXPECT_NE(reasonOf("Load Gage").find("\"Load Gage\" is not a component of Harbor;"), std::string::npos) << reasonOf("Load Gage");
    {
        MessageBoxAnswerer boxes({"Change and drop them"});
        window->choice()->edition()->setFocus();
        QTest::keyClick(window->choice()->edition(), Qt::Key_Down);  // Harbor to Solo
    }
    const std::string reason = reasonOf("Load Gage");
    EXPECT_NE(reason.find("\"Load Gage\" is not a component of Solo;"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("Harbor"), std::string::npos) << reason;
}

// A file with lines without a field, opened after one without, shows their pane beside the
// problems, each half the window.
TEST(Editor, TheLinesPaneComesBackAtHalfTheWidth)
{
    std::unique_ptr<MainWindow> window = OpenWindow(kExamples + "harbor.rsp");
    ASSERT_TRUE(window);
    ASSERT_FALSE(window->lines()->isVisible());
    ASSERT_TRUE(window->openFile(kExamples + "harbor-mistakes.rsp"));
    QApplication::processEvents();
    ASSERT_TRUE(window->lines()->isVisible());
    EXPECT_GT(window->lines()->width(), window->width() * 2 / 5) << window->lines()->width() << " of " << window->width();
}

// A link another user planted in a folder everyone may write to is opened, as any file is read,
// but never written through: the save fails in the generator's words, the file it names intact.
TEST(Editor, DoesNotSaveThroughALinkPlantedByAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "planting a link of another user needs root";
    TemporaryDirectory directory;
    chmod(directory.path().c_str(), 0755);
    const std::string shared = directory.file("shared");
    mkdir(shared.c_str(), 0700);
    chmod(shared.c_str(), 01777);
    const std::string victim = directory.file("victim.rsp");
    const std::string before = CopyExample("harbor.rsp", victim);
    const std::string planted = shared + "/resp.rsp";
    ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    ASSERT_EQ(lchown(planted.c_str(), 65534, 65534), 0);
    std::unique_ptr<MainWindow> window = OpenWindow(planted);
    ASSERT_TRUE(window);
    TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));
    MessageBoxAnswerer boxes;

    EXPECT_FALSE(window->save());

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, planted + " was not saved: a link in a folder others may write to, owned by someone else; not followed");
    EXPECT_EQ(ReadFile(victim), before);
    EXPECT_TRUE(window->document().modified());
}

// A file whose values break a rule is saved only when the user says so, with the list shown.
TEST(Editor, AFileWithErrorsIsSavedOnlyWhenTheUserConfirms)
{
    for (const std::string answer : {"Cancel", "Save anyway"}) {
        TemporaryDirectory directory;
        const std::string path = directory.file("harbor.rsp");
        const std::string before = CopyExample("harbor.rsp", path);
        std::unique_ptr<MainWindow> window = OpenWindow(path);
        ASSERT_TRUE(window);
        TypeValue(*window->table(), QStringLiteral("MAXAGENTS"), QStringLiteral("100"));
        MessageBoxAnswerer boxes({answer});

        const bool saved = window->save();

        ASSERT_EQ(boxes.shown().size(), 1u) << answer;
        EXPECT_EQ(boxes.shown()[0].text, "The file breaks these rules; an installation may refuse it:");
        EXPECT_EQ(boxes.shown()[0].buttons, (std::vector<std::string>{"Save anyway", "Cancel"}));
        EXPECT_EQ(boxes.shown()[0].defaultButton, "Cancel");
        EXPECT_EQ(saved, answer != "Cancel");
        EXPECT_EQ(ReadFile(path) != before, saved) << answer;
        if (saved) {
            EXPECT_EQ(ReadFile(path), window->document().bytes());
        }
    }
}

// Changing the edition names what the new one has no place for, and drops it only when the user
// agrees; the file saved is then the generator's for the same change of edition.
TEST(Editor, AChangeOfEditionDropsNothingWithoutTheUsersWord)
{
    for (const std::string answer : {"Cancel", "Change and drop them"}) {
        TemporaryDirectory directory;
        std::unique_ptr<MainWindow> window = OpenWindow(kExamples + "harbor.rsp");
        ASSERT_TRUE(window);
        const std::string before = window->document().bytes();
        QComboBox* edition = window->choice()->edition();
        MessageBoxAnswerer boxes({answer});

        edition->setFocus();
        QTest::keyClick(edition, Qt::Key_Down);  // Harbor to Solo

        ASSERT_EQ(boxes.shown().size(), 1u) << answer;
        const std::string& text = boxes.shown()[0].text;
        EXPECT_EQ(text.substr(0, 60), "OXM QV7 for Korvo - Solo has no place for these; they are dr") << text;
        EXPECT_NE(text.find("\nSVCENAME = qv7svc"), std::string::npos) << text;
        if (answer == "Cancel") {
            EXPECT_EQ(edition->currentText().toStdString(), "OXM QV7 for Korvo - Harbor");
            EXPECT_EQ(window->document().bytes(), before);
            EXPECT_FALSE(window->document().modified());
            continue;
        }
        EXPECT_EQ(edition->currentText().toStdString(), "OXM QV7 for Korvo - Solo");
        EXPECT_EQ(RowOf(*window->table(), QStringLiteral("SVCENAME")), -1);
        const std::string saved = directory.file("solo.rsp");
        ASSERT_TRUE(window->saveTo(saved));
        EXPECT_EQ(ReadFile(saved), Generated(kExamples + "harbor.rsp", {"-e", "Solo", "--drop-inapplicable"}));
    }
}

// What the editor cannot show whole or place is never changed or dropped unasked: a suggestion
// follows the edition and the values as they are now, a value outside its editor's reach stays,
// and a directory the file cannot hold stops the save.
TEST(Editor, ChangesNothingTheUserDidNotAskFor)
{
    TemporaryDirectory directory;
    const std::string harbor = ReadFile(kExamples + "harbor.rsp");
    const auto open = [&](const std::string& content) {
        const std::string path = directory.file("file.rsp");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        return OpenWindow(path);
    };
    const auto suggestions = [](const MainWindow& w) {
        std::vector<std::string> found;
        for (const LineWithoutField& line : w.document().linesWithoutField())
            found.push_back(line.suggestion.value_or("-"));
        return found;
    };

    // Suggestions of an edition no longer chosen are not offered.
    {
        std::unique_ptr<MainWindow> window = OpenWindow(kExamples + "harbor-mistakes.rsp");
        ASSERT_TRUE(window);
        EXPECT_EQ(suggestions(*window), (std::vector<std::string>{"Load Gauge", "-", "MAXAGENTS"}));
        MessageBoxAnswerer boxes({"Change and drop them"});
        QComboBox* edition = window->choice()->edition();
        edition->setFocus();
        QTest::keyClick(edition, Qt::Key_End);  // the Client Kit, which has neither
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(suggestions(*window), (std::vector<std::string>{"-", "-", "-"}));
        EXPECT_FALSE(window->lines()->useButton()->isEnabled());
    }
    // A suggestion whose keyword was filled in meanwhile is not offered again.
    {
        std::unique_ptr<MainWindow> window =
            open(Replaced(harbor, "DIAGLEVEL          = 3\r\n", "DIAGLEVL = 1\r\nDIAGLEVE = 2\r\n"));
        ASSERT_TRUE(window);
        EXPECT_EQ(suggestions(*window), (std::vector<std::string>{"DIAGLEVEL", "DIAGLEVEL"}));
        ResolveLine(*window, "DIAGLEVL = 1", true);
        EXPECT_NE(suggestions(*window), (std::vector<std::string>{"DIAGLEVEL"}));
        EXPECT_EQ(window->document().draft().values.at(*FindKeyword("DIAGLEVEL")), "1");
    }
    // A keyword filled in at the table is no longer offered in the list of lines.
    {
        std::unique_ptr<MainWindow> window = open(Replaced(harbor, "DIAGLEVEL          = 3\r\n", "DIAGLEVL = 1\r\n"));
        ASSERT_TRUE(window);
        const ListedLines lines{window->lines()->lines()};
        ASSERT_EQ(lines.count(), 1);
        EXPECT_NE(lines.text(0).find("suggested: DIAGLEVEL"), std::string::npos);
        TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("2"));
        EXPECT_EQ(lines.text(0).find("suggested"), std::string::npos) << lines.text(0);
        EXPECT_FALSE(window->lines()->useButton()->isEnabled());
    }
    // Another edition's password, and a password on a line that is no assignment, are listed hidden,
    // and so is the password the question before a change of product names; a password's editor
    // shows it only while it is typed.
    {
        const ChildResult relaySolo = RunChild({QV7RESP_MAKE, "--code-page=437", "-e", "Relay Solo"}, {});  // no password of its own
        ASSERT_EQ(relaySolo.exitStatus, 0) << relaySolo.standardError;
        std::unique_ptr<MainWindow> window = open(relaySolo.standardOutput + "ZARO_PASSWORD = Hunter2Secret\r\nZARO_PASSWORD Hunter2Secret\r\n");
        ASSERT_TRUE(window);
        const ListedLines lines{window->lines()->lines()};
        ASSERT_EQ(lines.count(), 2);
        for (int i = 0; i < lines.count(); ++i) {
            EXPECT_EQ(lines.text(i).find("Hunter2Secret"), std::string::npos) << lines.text(i);
            EXPECT_NE(lines.text(i).find("********"), std::string::npos) << lines.text(i);
        }
        MessageBoxAnswerer boxes({"Cancel"});
        QComboBox* edition = window->choice()->edition();
        edition->setFocus();
        QTest::keyClick(edition, Qt::Key_End);  // Relay Solo to the Client Kit, which has no password either
        ASSERT_EQ(boxes.shown().size(), 1u);
        const std::string& question = boxes.shown()[0].text;
        EXPECT_EQ(question.find("Hunter2Secret"), std::string::npos) << question;
        EXPECT_NE(question.find("\nZARO_PASSWORD = ********"), std::string::npos) << question;
    }
    {
        std::unique_ptr<MainWindow> window = open(harbor);
        ASSERT_TRUE(window);
        QTableView& table = *window->table();
        table.setFocus();
        table.setCurrentIndex(table.model()->index(RowOf(table, QStringLiteral("ZARO_PASSWORD")), KeywordModel::Value));
        QTest::keyClick(&table, Qt::Key_F2);
        const QPointer<QLineEdit> line = qobject_cast<QLineEdit*>(OpenEditor(table));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->echoMode(), QLineEdit::PasswordEchoOnEdit);
        QTest::keyClick(line, Qt::Key_Escape);
    }
    // A text longer than its range opens in an editor that holds it whole.
    {
        std::unique_ptr<MainWindow> window = open(Replaced(harbor, "HARBOR01", "TOOLONGNAME12"));
        ASSERT_TRUE(window);
        TypeValue(*window->table(), QStringLiteral("NNAME"), QStringLiteral("TOOLONGNAME12"));
        EXPECT_FALSE(window->document().modified());
    }
    // A repeated password is listed hidden; a file of many stray lines opens with all of them.
    {
        std::string many = Replaced(harbor, "*ZARO_PASSWORD     = char(64)", "ZARO_PASSWORD = first\r\nZARO_PASSWORD = second");
        for (int i = 0; i < 150; ++i)
            many += "VENDOR_" + std::to_string(i) + " = 1\r\n";
        std::unique_ptr<MainWindow> window = open(many);
        ASSERT_TRUE(window);
        const std::vector<LineWithoutField> lines = window->document().linesWithoutField();
        ASSERT_EQ(lines.size(), 151u);
        EXPECT_EQ(lines[0].text, "ZARO_PASSWORD = ********");
    }
    // A directory longer than a file holds is a problem, and no file is saved with less of it.
    {
        const std::string content = Replaced(harbor, "D:\\OXM\\QV7\r\n", "D:\\" + std::string(300, 'A') + "\r\n");
        std::unique_ptr<MainWindow> window = open(content);
        ASSERT_TRUE(window);
        ASSERT_GE(window->problems()->count(), 1);
        EXPECT_EQ(window->problems()->item(0)->text().toStdString(), "invalid install directory: the directory is longer than 259 bytes");
        MessageBoxAnswerer boxes({"Save anyway"});
        EXPECT_FALSE(window->save());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "The install directory is longer than a response file can hold (259 bytes); shorten it first.");
        EXPECT_EQ(ReadFile(directory.file("file.rsp")), content);
    }
}

// What is no regular file is refused at once, never read until it ends.
TEST(Editor, RefusesToOpenWhatIsNoRegularFile)
{
    TemporaryDirectory directory;
    const std::string fifo = directory.file("fifo.rsp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), directory.file("")}) {
        const std::variant<EditDocument, std::string> opened = EditDocument::Open(path, 437);
        const std::string* error = std::get_if<std::string>(&opened);
        ASSERT_TRUE(error) << path;
        EXPECT_EQ(*error, path == directory.file("") ? "Is a directory" : "not a regular file") << path;
    }
}

// A file that names no product still shows its own values; once one is chosen, the table's columns
// are as wide as its keywords' names, not the few shown before.
TEST(Editor, AFileWithoutAProductShowsItsValuesAndTheColumnsFitTheProductChosen)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("harbour.rsp");
    std::ofstream(path, std::ios::binary) << Replaced(ReadFile(kExamples + "harbor.rsp"), "COMP              = Harbor", "COMP = Harbour");
    std::unique_ptr<MainWindow> window = OpenWindow(path);
    ASSERT_TRUE(window);
    QAbstractItemModel* table = window->table()->model();
    std::vector<std::string> shown;
    for (int row = 0; row < table->rowCount(); ++row)
        shown.push_back(table->index(row, KeywordModel::Name).data().toString().toStdString() + "=" +
                        table->index(row, KeywordModel::Value).data().toString().toStdString());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "DIAGLEVEL=3"), shown.end());
    EXPECT_EQ(shown.size(), window->document().draft().values.size()) << "the values the file gives, and no other keyword";

    ResolveLine(*window, "COMP = Harbour", true);
    ASSERT_GT(table->rowCount(), static_cast<int>(shown.size()));
    int widest = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        widest = std::max(widest, window->table()->fontMetrics().horizontalAdvance(table->index(row, KeywordModel::Name).data().toString()));
    EXPECT_GE(window->table()->columnWidth(KeywordModel::Name), widest) << "every name shown whole";
}

// Every problem of the file as it would be saved is listed; activating one goes to its field.
TEST(Editor, TheProblemsPaneListsEveryProblemAndGoesToItsField)
{
    std::unique_ptr<MainWindow> window = OpenWindow(kExamples + "harbor-mistakes.rsp");
    ASSERT_TRUE(window);

    std::vector<std::string> listed;
    for (int i = 0; i < window->problems()->count(); ++i)
        listed.push_back(window->problems()->item(i)->text().toStdString());
    // The CFGUPDATE line with a wrong word is listed: the file as it would be saved has none.
    EXPECT_EQ(listed, (std::vector<std::string>{"no CFGUPDATE line", "invalid install directory: the drive letter must be followed by \":\\\"",
                                                "the value \"9\" of DIAGLEVEL is out of its range 0 - 4"}));
    EXPECT_EQ(window->summary()->text().toStdString(), "3 problems, 3 lines without a field");
    EXPECT_TRUE(window->lines()->isVisible());
    // Still said once a menu has been open (its tips take the status bar for a while).
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Escape);
    if (QApplication::activePopupWidget() != nullptr)
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_EQ(window->summary()->text().toStdString(), "3 problems, 3 lines without a field");
    EXPECT_TRUE(window->summary()->isVisible());

    // Found even where the filter hides it.
    QTest::keyClicks(window->nameFilter(), QStringLiteral("NNAME"));
    QListWidgetItem* range = window->problems()->item(2);
    window->problems()->setCurrentItem(range);
    emit window->problems()->itemActivated(range);
    const QModelIndex current = window->table()->currentIndex();
    EXPECT_EQ(current.column(), static_cast<int>(KeywordModel::Value));
    EXPECT_EQ(current.siblingAtColumn(KeywordModel::Name).data().toString().toStdString(), "DIAGLEVEL");

    emit window->problems()->itemActivated(window->problems()->item(1));
    EXPECT_TRUE(window->choice()->directory()->hasFocus() || QApplication::focusWidget() == window->choice()->directory());
}

// Another file comes by File > Open or by a drop, a new one by Ctrl+N; unsaved changes are asked
// about first, and a file that cannot be read leaves the window as it was.
TEST(Editor, OpensAnotherFileOrANewOneOnlyOnceTheChangesAreDealtWith)
{
    TemporaryDirectory directory;
    const std::string harbor = directory.file("harbor.rsp");
    const std::string before = CopyExample("harbor.rsp", harbor);
    std::unique_ptr<MainWindow> window = OpenWindow(harbor);
    ASSERT_TRUE(window);
    TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));

    ASSERT_TRUE(window->document().modified());
    for (const std::string answer : {"Cancel", "Discard"}) {
        MessageBoxAnswerer boxes({answer});
        EXPECT_TRUE(DropOn(*window, QUrl::fromLocalFile(QString::fromStdString(kExamples + "solo.rsp"))));
        ASSERT_EQ(boxes.shown().size(), 1u) << answer;
        EXPECT_EQ(boxes.shown()[0].text, "Save the changes to harbor.rsp before opening another file?");
    }
    EXPECT_EQ(window->windowTitle().toStdString(), "solo.rsp[*] - qv7resp-edit");
    EXPECT_EQ(window->choice()->edition()->currentText().toStdString(), "OXM QV7 for Korvo - Solo");
    EXPECT_EQ(ReadFile(harbor), before) << "discarded changes were saved";

    {
        MessageBoxAnswerer boxes;
        EXPECT_FALSE(window->openFile(directory.file("missing.rsp")));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, directory.file("missing.rsp") + " cannot be opened: No such file or directory");
        EXPECT_EQ(window->windowTitle().toStdString(), "solo.rsp[*] - qv7resp-edit");
    }

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(window->windowTitle().toStdString(), "New file[*] - qv7resp-edit");
    EXPECT_EQ(window->choice()->edition()->currentText().toStdString(), "OXM QV7 Client Kit for Korvo");
    EXPECT_EQ(window->choice()->directory()->text().toStdString(), "C:\\ROZAVA");
}

// The command line, read before the toolkit starts: help, version and usage errors need no display.
TEST(Editor, ItsCommandLineNeedsNoDisplay)
{
    struct CommandCase {
        std::vector<std::string> arguments;
        int status;
        std::string output;  // how standard output starts, or else standard error
    };
    const CommandCase cases[] = {
        {{"--version"}, 0, "qv7resp-edit 1.0\n"},
        {{"--help"}, 0, "Usage: qv7resp-edit [OPTION]... [FILE]\n"},
        {{"--colour"}, 2, "qv7resp-edit: unknown option \"--colour\"\n"},
        {{"--code-page=1252"}, 2, "qv7resp-edit: invalid --code-page \"1252\""},
        {{"a.rsp", "b.rsp"}, 2, "qv7resp-edit: one FILE at most, not also \"b.rsp\"\n"},
    };
    for (const CommandCase& c : cases) {
        std::vector<std::string> argv = {QV7RESP_EDIT};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        ChildOptions options;
        options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
        const ChildResult result = RunChild(argv, options);
        EXPECT_TRUE(result.exited) << c.arguments.front();
        EXPECT_EQ(result.exitStatus, c.status) << c.arguments.front();
        const std::string& shown = c.status == 0 ? result.standardOutput : result.standardError;
        EXPECT_EQ(shown.substr(0, c.output.size()), c.output) << c.arguments.front();
    }
    // Help that cannot be written is a failure, said as the other tools say it.
    const int status = std::system((std::string(QV7RESP_EDIT) + " --help >/dev/full 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
}

// The editor's window on the file QV7RESP_TEST_SAVE_PATH names, ZARO_NODENAME set to NODE1 (or
// QV7RESP_TEST_VALUE) and the file saved there (or to QV7RESP_TEST_SAVE_AS), for a test that
// started it in a child process to act meanwhile. The message boxes are answered with the buttons
// QV7RESP_TEST_ANSWERS names ("A|B"), and printed, one a line ("box: TEXT"), then "saved" or
// "not saved", and whether the window took its own save for a change on disk.
TEST(EditorInChild, DISABLED_SavesAChangedFile)
{
    ASSERT_TRUE(InChildProcess()) << "runs only as a child of another test";
    const char* path = std::getenv("QV7RESP_TEST_SAVE_PATH");
    ASSERT_NE(path, nullptr);
    const char* value = std::getenv("QV7RESP_TEST_VALUE");
    const char* saveAs = std::getenv("QV7RESP_TEST_SAVE_AS");
    std::vector<std::string> answers;
    if (const char* given = std::getenv("QV7RESP_TEST_ANSWERS")) {
        std::istringstream words(given);
        for (std::string word; std::getline(words, word, '|');)
            answers.push_back(word);
    }
    std::unique_ptr<MainWindow> window = OpenWindow(path);
    ASSERT_TRUE(window);
    TypeValue(*window->table(), QStringLiteral("ZARO_NODENAME"), QString::fromUtf8(value != nullptr ? value : "NODE1"));
    MessageBoxAnswerer boxes(answers);
    const bool saved = window->saveTo(saveAs != nullptr ? saveAs : path);
    for (const ShownBox& box : boxes.shown())
        std::printf("box: %s\n", box.text.c_str());
    std::printf("%s\n", saved ? "saved" : "not saved");
    // What the window takes the disk to hold now: its own save is no change by another program.
    if (saved && window->document().diskChange() != DiskChange::None)
        std::printf("its own save seen as a change on disk\n");
}

// What that child printed: its boxes, and whether it saved.
struct ChildSave {
    std::vector<std::string> boxes;
    bool saved = false;
};

ChildSave ChildSaveOf(const ChildResult& result)
{
    ChildSave save;
    std::istringstream lines(result.standardOutput);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("box: ", 0) == 0)
            save.boxes.push_back(line.substr(5));
        save.saved = save.saved || line == "saved";
    }
    return save;
}

// How a test starts EditorInChild.DISABLED_SavesAChangedFile on `display`, saving `path`.
ChildOptions SavingOnDisplay(const PrivateDisplay& display, const TemporaryDirectory& runtime, const std::string& path)
{
    ChildOptions options;
    options.deadlineSeconds = 30;
    options.set = {{"DISPLAY", display.name()}, {"QT_QPA_PLATFORM", "xcb"}, {"XDG_RUNTIME_DIR", runtime.path()},
                   {"QV7RESP_TEST_SAVE_PATH", path}};
    options.unset = {"WAYLAND_DISPLAY"};
    return options;
}

// Every byte is on the disk before the file is put in place: the editor's save writes, syncs,
// closes, renames and syncs the folder, in that order, on a real display.
TEST(Editor, ASaveSyncsEveryByteBeforeTheFileIsPutInPlace)
{
    TemporaryDirectory directory;
    TemporaryDirectory runtime;
    const std::string path = directory.file("harbor.rsp");
    std::ofstream(path, std::ios::binary) << ReadFile(kExamples + "harbor.rsp");
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.error();
    ChildOptions options = SavingOnDisplay(display, runtime, path);
    const std::string log = runtime.file("trace.log");
    options.runUnder = SaveTracer(log);

    const ChildResult result = RunTestCaseInChild("EditorInChild.DISABLED_SavesAChangedFile", options);

    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
    const SaveTrace trace = ReadSaveTrace(log, path);
    EXPECT_EQ(trace.steps, DurableSaveSteps());
    EXPECT_EQ(trace.bytesBeforeSync, std::filesystem::file_size(path));
}

// A signal that ends the program, sent while a save is under way (its sync slowed down), ends it
// once the file is in place: the old file or the new one is there whole, and nothing else. On a
// real display, where the toolkit runs threads of its own beside the main one.
TEST(Editor, AnEndingSignalDuringASaveLeavesOneWholeFileAndNothingElse)
{
    TemporaryDirectory directory;
    TemporaryDirectory runtime;
    const std::string path = directory.file("harbor.rsp");
    const std::string before = ReadFile(kExamples + "harbor.rsp");
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.error();
    ChildOptions options = SavingOnDisplay(display, runtime, path);
    std::ofstream(path, std::ios::binary) << before;
    ASSERT_EQ(RunTestCaseInChild("EditorInChild.DISABLED_SavesAChangedFile", options).exitStatus, 0);
    const std::string saved = ReadFile(path);
    ASSERT_NE(saved, before);
    ExpectSignalsDuringSavesLeaveOneWholeFile(path, before, saved, 3, options, [](const ChildOptions& saving) {
        return RunTestCaseInChild("EditorInChild.DISABLED_SavesAChangedFile", saving);
    });
}

// The child that saves, started on the offscreen platform with `set` in its environment.
ChildResult SaveInChild(const std::string& path, std::vector<std::pair<std::string, std::string>> set, ChildOptions options = {})
{
    options.set.insert(options.set.end(), set.begin(), set.end());
    options.set.emplace_back("QV7RESP_TEST_SAVE_PATH", path);
    return RunTestCaseInChild("EditorInChild.DISABLED_SavesAChangedFile", options);
}

// Two editors on one file, the first one's save held in the sync of its new file while the second
// saves: the first is asked before it writes over the second's save, which is kept when the user
// cancels; every round alike.
TEST(Editor, ASaveThatAnotherEditorsSaveOvertookAsksBeforeWritingOverIt)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("harbor.rsp");
    const std::string harbor = ReadFile(kExamples + "harbor.rsp");
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << harbor;
        ChildResult second;
        pid_t first = 0;

        const ChildSave firstSave = ChildSaveOf(RunWithTheSaveHeld(
            directory.path(), {}, [&](pid_t) { second = SaveInChild(path, {{"QV7RESP_TEST_VALUE", "SECOND"}}); },
            [&](const ChildOptions& saving) { return SaveInChild(path, {{"QV7RESP_TEST_ANSWERS", "Cancel"}}, saving); }, first));

        ASSERT_NE(first, 0) << "no save was held";
        ASSERT_TRUE(ChildSaveOf(second).saved) << second.standardOutput << second.standardError;
        const std::string secondBytes = ReadFile(path);
        EXPECT_NE(secondBytes.find("= SECOND\r\n"), std::string::npos) << "the second editor's save was lost";
        EXPECT_FALSE(firstSave.saved);
        EXPECT_EQ(firstSave.boxes, std::vector<std::string>{"harbor.rsp was changed on disk by another program since it was opened or saved here."});
        EXPECT_EQ(FilesIn(directory.path()), std::vector<std::string>{"harbor.rsp"});
    }
}

// Save As to a name no file had: a file another program makes at that name while the save runs is
// kept, and the user told.
TEST(Editor, AFileMadeAtTheNameOfASaveAsWhileItRunsIsKept)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("harbor.rsp");
    const std::string copy = directory.file("copy.rsp");
    std::ofstream(path, std::ios::binary) << ReadFile(kExamples + "harbor.rsp");
    pid_t saver = 0;

    const ChildResult result = RunWithTheSaveHeld(
        directory.path(), {}, [&](pid_t) { std::ofstream(copy, std::ios::binary) << "theirs\r\n"; },
        [&](const ChildOptions& saving) { return SaveInChild(path, {{"QV7RESP_TEST_SAVE_AS", copy}}, saving); }, saver);

    ASSERT_NE(saver, 0) << "no save was held";
    const ChildSave save = ChildSaveOf(result);
    EXPECT_FALSE(save.saved) << result.standardOutput << result.standardError;
    EXPECT_EQ(save.boxes, std::vector<std::string>{copy + " was not saved: another program made a file of that name while it was being "
                                                          "saved, and that file is kept"});
    EXPECT_EQ(ReadFile(copy), "theirs\r\n");
    EXPECT_EQ(FilesIn(directory.path()), (std::vector<std::string>{"copy.rsp", "harbor.rsp"}));
}

// Killed outright while its save is under way, the whole new file in its temporary file: the old
// file is as it was, and nothing else is left, where the file system makes unnamed files.
TEST(Editor, AKillDuringASaveLeavesTheOldFileAndNothingElse)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("harbor.rsp");
    const std::string harbor = ReadFile(kExamples + "harbor.rsp");
    ExpectKillsDuringSavesLeaveTheOldFileAndNothingElse(path, harbor, 20, {}, [&](const ChildOptions& saving) {
        return SaveInChild(path, {}, saving);
    });
}

// In a folder the user may write and enter but not read (a drop box), the file is saved whole
// though the folder cannot be opened to be synced: saved, with the warning, never "not saved".
TEST(Editor, ASaveIntoAFolderItMayNotReadIsSavedAndSaysWhatACrashMayDo)
{
    TemporaryDirectory directory;
    ASSERT_EQ(chmod(directory.path().c_str(), 0733), 0);
    const std::string path = directory.file("harbor.rsp");
    std::ofstream(path, std::ios::binary) << ReadFile(kExamples + "harbor.rsp");
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    ChildOptions ordinary;
    ordinary.asOrdinaryUser = true;

    const ChildResult result = SaveInChild(path, {{"HOME", directory.path()}}, ordinary);

    const ChildSave save = ChildSaveOf(result);
    EXPECT_TRUE(save.saved) << result.standardOutput << result.standardError;
    EXPECT_EQ(save.boxes, std::vector<std::string>{path + " was saved whole, but its folder could not be synced (Permission denied): a crash "
                                                          "of the system before the folder is written may still lose the file's name."});
    EXPECT_NE(ReadFile(path).find("= NODE1\r\n"), std::string::npos);
    EXPECT_EQ(result.standardOutput.find("its own save seen as a change on disk"), std::string::npos);
    EXPECT_EQ(FilesIn(directory.path()), std::vector<std::string>{"harbor.rsp"});
}

// A file with other names (hard links): Save says so, once for the file, and does what the answer
// says. Keep Every Name writes into the file itself, so every name shows the new version; This
// Name Alone saves a new file under this name, and the other keeps the old; Cancel writes nothing.
TEST(Editor, AFileWithOtherNamesIsNeverCutOffFromThemInSilence)
{
    struct NamesCase {
        const char* answer;
        bool saved;
        bool otherShowsTheNew;
        bool sameFile;
    };
    const NamesCase cases[] = {
        {"Keep Every Name", true, true, true},
        {"This Name Alone", true, false, false},
        {"Cancel", false, false, true},
    };
    for (const NamesCase& c : cases) {
        SCOPED_TRACE(c.answer);
        TemporaryDirectory directory;
        const std::string path = directory.file("harbor.rsp");
        const std::string other = directory.file("site a.rsp");
        const std::string harbor = CopyExample("harbor.rsp", path);
        ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        std::unique_ptr<MainWindow> window = OpenWindow(path);
        ASSERT_TRUE(window);
        TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));

        MessageBoxAnswerer boxes({c.answer});
        EXPECT_EQ(window->save(), c.saved);

        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "harbor.rsp has another name (a hard link) that shows the same file.");
        EXPECT_EQ(boxes.shown()[0].buttons, (std::vector<std::string>{"Keep Every Name", "Cancel", "This Name Alone"}));
        EXPECT_EQ(boxes.shown()[0].defaultButton, "Keep Every Name");
        const std::string saved = Replaced(harbor, "DIAGLEVEL          = 3", "DIAGLEVEL          = 1");
        EXPECT_EQ(ReadFile(path), c.saved ? saved : harbor);
        EXPECT_EQ(ReadFile(other), c.otherShowsTheNew ? saved : harbor);
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.sameFile);
        EXPECT_EQ(FilesIn(directory.path()), (std::vector<std::string>{"harbor.rsp", "site a.rsp"}));

        // Asked once for the file: the next save does as the user said.
        if (c.saved && c.sameFile) {
            TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("2"));
            MessageBoxAnswerer again;
            EXPECT_TRUE(window->save());
            EXPECT_TRUE(again.shown().empty());
            EXPECT_EQ(ReadFile(other), Replaced(harbor, "DIAGLEVEL          = 3", "DIAGLEVEL          = 2"));
        }
    }
}

// A save in place that was cut short (the program killed while it wrote) leaves the bytes the
// file had before kept aside: a later save in place never writes over them and says why, and the
// next open of the file offers them back.
TEST(Editor, TheBytesKeptAsideByASaveCutShortAreOfferedBackAndNeverWrittenOver)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("harbor.rsp");
    const std::string harbor = CopyExample("harbor.rsp", path);
    ASSERT_EQ(link(path.c_str(), directory.file("site a.rsp").c_str()), 0);
    const std::string aside = directory.file(".harbor.rsp.qv7resp-old");
    const std::string before = Replaced(harbor, "DIAGLEVEL          = 3", "DIAGLEVEL          = 2");
    std::ofstream(aside, std::ios::binary) << before;
    std::unique_ptr<MainWindow> window = OpenWindow(path);
    ASSERT_TRUE(window);
    TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));
    {
        MessageBoxAnswerer boxes({"Keep Every Name"});
        EXPECT_FALSE(window->save());
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].text, path + " was not saved: an earlier save of it in place was cut short, and the bytes the file had "
                                                "before are kept in " + aside + "; open the file again to take them back, or delete that file");
    }
    EXPECT_EQ(ReadFile(aside), before);
    EXPECT_EQ(ReadFile(path), harbor);

    MessageBoxAnswerer boxes({"Take Them Back"});
    ASSERT_TRUE(window->openFile(path));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text.rfind("A save of harbor.rsp in place was cut short", 0), 0u) << boxes.shown()[0].text;
    EXPECT_EQ(window->document().bytes(), before);
    EXPECT_TRUE(window->document().modified());
    EXPECT_FALSE(std::filesystem::exists(aside));
}

// A file opened with a recovery copy beside it (the changes a signal kept when it ended the
// editor): the user is asked, and each answer does what it says; another user's copy is never
// offered.
TEST(Editor, ARecoveryCopyIsOfferedWhenItsFileIsOpened)
{
    struct RecoveryCase {
        const char* answer;  // null: another user's copy, which is not offered
        bool recovered;
        bool copyKept;
    };
    const RecoveryCase cases[] = {
        {"Recover", true, false},
        {"Discard", false, false},
        {"Not Now", false, true},
        {nullptr, false, true},
    };
    for (const RecoveryCase& c : cases) {
        SCOPED_TRACE(c.answer != nullptr ? c.answer : "another user's copy");
        TemporaryDirectory directory;
        const std::string path = directory.file("harbor.rsp");
        const std::string harbor = CopyExample("harbor.rsp", path);
        const std::string copy = directory.file(".harbor.rsp.qv7resp-recovery");
        const std::string kept = Replaced(harbor, "DIAGLEVEL          = 3", "DIAGLEVEL          = 1");
        std::ofstream(copy, std::ios::binary) << kept;
        if (c.answer == nullptr) {
            ASSERT_EQ(chown(copy.c_str(), 65534, 65534), 0);
        }
        std::unique_ptr<MainWindow> window = OpenWindow(path);
        ASSERT_TRUE(window);

        MessageBoxAnswerer boxes(c.answer != nullptr ? std::vector<std::string>{c.answer} : std::vector<std::string>{});
        ASSERT_TRUE(window->openFile(path));

        ASSERT_EQ(boxes.shown().size(), c.answer != nullptr ? 1u : 0u);
        if (c.answer != nullptr) {
            EXPECT_EQ(boxes.shown()[0].text.rfind("harbor.rsp has changes that were not saved when qv7resp-edit was ended on ", 0), 0u)
                << boxes.shown()[0].text;
            EXPECT_EQ(boxes.shown()[0].defaultButton, "Recover");
        }
        EXPECT_EQ(window->document().path(), path);
        EXPECT_EQ(window->document().bytes(), c.recovered ? kept : harbor);
        EXPECT_EQ(window->document().modified(), c.recovered);
        EXPECT_EQ(window->isWindowModified(), c.recovered);
        EXPECT_EQ(access(copy.c_str(), F_OK) == 0, c.copyKept);
        EXPECT_EQ(ReadFile(path), harbor) << "the file was written before the user saved";
        if (c.recovered) {
            MessageBoxAnswerer none;
            EXPECT_TRUE(window->save());
            EXPECT_EQ(ReadFile(path), kept);
        }
    }
}

// The recovery copy is only ever a private file of the user's: where its name beside the file holds
// anything else (a FIFO or a file another user planted there, a link), that is left alone and the
// copy goes to the user's state folder, where the next open finds it.
TEST(Editor, ARecoveryCopyNeverGoesIntoSomethingElseAtItsName)
{
    struct PlantedCase {
        const char* name;
        std::function<void(const std::string& at, const std::string& spare)> plant;
    };
    const PlantedCase cases[] = {
        {"a FIFO", [](const std::string& at, const std::string&) { ASSERT_EQ(mkfifo(at.c_str(), 0622), 0); }},
        {"another user's file",
         [](const std::string& at, const std::string&) {
             std::ofstream(at) << "theirs";
             ASSERT_EQ(chown(at.c_str(), 65534, 65534), 0);
         }},
        {"a link", [](const std::string& at, const std::string& spare) { ASSERT_EQ(symlink(spare.c_str(), at.c_str()), 0); }},
    };
    for (const PlantedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        const std::string state = directory.file("state");
        const std::string previous = std::getenv("XDG_STATE_HOME") != nullptr ? std::getenv("XDG_STATE_HOME") : "";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        const std::string path = directory.file("harbor.rsp");
        const std::string harbor = CopyExample("harbor.rsp", path);
        const std::string beside = directory.file(".harbor.rsp.qv7resp-recovery");
        const std::string spare = directory.file("spare");
        c.plant(beside, spare);
        struct stat planted {};
        ASSERT_EQ(lstat(beside.c_str(), &planted), 0);
        // A FIFO's reader, for what would be sent to it.
        const int reader = S_ISFIFO(planted.st_mode) ? open(beside.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        std::unique_ptr<MainWindow> window = OpenWindow(path);
        ASSERT_TRUE(window);
        TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));
        const std::string kept = window->document().bytes();

        window->keepRecoveryCopy();

        char sent[16];
        EXPECT_LE(reader < 0 ? 0 : read(reader, sent, sizeof sent), 0) << "the changes were sent to the FIFO";
        if (reader >= 0)
            close(reader);
        EXPECT_FALSE(std::filesystem::exists(spare)) << "written where the link leads";
        struct stat after {};
        ASSERT_EQ(lstat(beside.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, planted.st_uid) << "the planted file was given away";
        EXPECT_EQ(after.st_ino, planted.st_ino) << "the planted file was replaced";
        const std::string copy = RecoveryCopyInStateFolder(path);
        struct stat status {};
        ASSERT_EQ(stat(copy.c_str(), &status), 0) << "no copy in the state folder";
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_EQ(ReadFile(copy), kept);

        std::unique_ptr<MainWindow> next = OpenWindow(path);
        ASSERT_TRUE(next);
        MessageBoxAnswerer boxes({"Recover"});
        ASSERT_TRUE(next->openFile(path));
        EXPECT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(next->document().bytes(), kept);
        EXPECT_FALSE(std::filesystem::exists(copy));
        if (previous.empty())
            unsetenv("XDG_STATE_HOME");
        else
            setenv("XDG_STATE_HOME", previous.c_str(), 1);
    }
}

// A save the system's permissions refuse says which stands in the way, as the user sees it: the
// file they may not write, or its folder, where a save makes the new version first.
TEST(Editor, ASaveRefusedByPermissionsNamesWhatStandsInTheWay)
{
    struct RefusedCase {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        std::string said;  // after "PATH was not saved: "
    };
    TemporaryDirectory top;
    ASSERT_EQ(chmod(top.path().c_str(), 0755), 0);
    const RefusedCase cases[] = {
        {"a file they may not write", 0777, 0444, "you may not write to it (its permissions do not let you)"},
        {"a folder they may not make files in", 0555, 0666, ""},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = top.file(c.folderMode == 0777 ? "open" : "closed");
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string path = folder + "/harbor.rsp";
        std::ofstream(path, std::ios::binary) << ReadFile(kExamples + "harbor.rsp");
        ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        ChildOptions ordinary;
        ordinary.asOrdinaryUser = true;

        const ChildResult result = SaveInChild(path, {{"HOME", top.path()}}, ordinary);

        const std::string said = c.said.empty() ? "you may not make files in its folder " + folder +
                                                      ", where a save writes the new version before it takes the file's place"
                                                : c.said;
        EXPECT_EQ(ChildSaveOf(result).boxes, std::vector<std::string>{path + " was not saved: " + said})
            << result.standardOutput << result.standardError;
        EXPECT_EQ(ReadFile(path), ReadFile(kExamples + "harbor.rsp"));
    }
}

// File > New, File > Open and Reload put another document in the window: every field that turns
// what is typed into the code page's bytes then works with the new one, double-byte text and all
// (a field that kept the first document's code page read freed memory, which the sanitized build
// reports).
TEST(Editor, FieldsTypedIntoAfterTheDocumentIsReplacedUseTheNewOne)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("harbor.rsp");
    CopyExample("harbor.rsp", path);
    std::unique_ptr<MainWindow> window = OpenWindow(path, 932);
    ASSERT_TRUE(window);
    const QString japan = QString::fromUtf8("\u65e5\u672c");
    const std::string japanIn932 = "\x93\xfa\x96\x7b";
    struct Replacement {
        const char* name;
        std::function<void(MainWindow&)> replace;
        std::size_t questions;  // the unsaved change is discarded at the user's word
    };
    const Replacement replacements[] = {
        {"File > New", [](MainWindow& w) { w.newFile(); }, 1},
        {"File > Open", [&](MainWindow& w) { ASSERT_TRUE(w.openFile(path)); }, 0},
        {"Reload", [](MainWindow& w) { ASSERT_TRUE(w.revert()); }, 1},
    };
    for (const Replacement& r : replacements) {
        SCOPED_TRACE(r.name);
        TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));  // a change to be discarded
        {
            MessageBoxAnswerer boxes({"Discard"});
            r.replace(*window);
            ASSERT_EQ(boxes.shown().size(), r.questions);
        }

        QLineEdit* field = window->choice()->directory();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        TypeText(field, QStringLiteral("D:\\") + japan);
        TypeValue(*window->table(), QStringLiteral("DIAGPATH"), QStringLiteral("D:\\") + japan);

        EXPECT_EQ(window->choice()->directory()->text(), QStringLiteral("D:\\") + japan);
        EXPECT_EQ(window->document().draft().directory.value_or(""), "D:\\" + japanIn932);
        const std::string saved = directory.file("saved.rsp");
        MessageBoxAnswerer boxes({"Save"});
        ASSERT_TRUE(window->saveTo(saved));
        const std::string bytes = ReadFile(saved);
        EXPECT_NE(bytes.find("\nFILE              = D:\\" + japanIn932 + "\r\n"), std::string::npos) << bytes;
        const std::size_t diagpath = bytes.find("\nDIAGPATH ");
        ASSERT_NE(diagpath, std::string::npos) << bytes;
        EXPECT_EQ(bytes.substr(bytes.find('=', diagpath), 11), "= D:\\" + japanIn932 + "\r\n") << bytes;
    }
}

}  // namespace

// The keyboard reaches what the mouse does: the questions' Save and Discard by a mnemonic, the
// keyword filter by Ctrl+F, Revert to Saved by F5; and a listed line's tab or NUL shows as what it is.
TEST(Editor, TheQuestionsTheFilterAndRevertAreReachedFromTheKeyboard)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("harbor.rsp");
    std::ofstream(path, std::ios::binary) << ReadFile(kExamples + "harbor.rsp") << std::string("VENDOR\tTAG = 1\0\r\n", 17);
    std::unique_ptr<MainWindow> window = OpenWindow(path);
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const ListedLines lines{window->lines()->lines()};
    ASSERT_EQ(lines.count(), 1);
    EXPECT_NE(lines.text(0).find("VENDOR\u2409TAG = 1\u2400"), std::string::npos) << lines.text(0);
    EXPECT_EQ(lines.text(0).find('\t'), std::string::npos) << lines.text(0);

    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->nameFilter());

    // The buttons of each question as they are written, mnemonics and all; answered Cancel.
    std::vector<std::vector<std::string>> questions;
    QTimer watch;
    StartPolling(watch, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->property("seen").toBool())
            return;
        box->setProperty("seen", true);
        std::vector<std::string> buttons;
        for (QAbstractButton* button : box->buttons())
            buttons.push_back(button->text().toStdString());
        std::sort(buttons.begin(), buttons.end());
        questions.push_back(buttons);
        box->reject();
    });
    TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F5);
    window->close();
    ASSERT_EQ(questions.size(), 2u) << "F5 or the close asked nothing";
    EXPECT_EQ(questions[0], (std::vector<std::string>{"&Discard", "Cancel"}));
    EXPECT_EQ(questions[1], (std::vector<std::string>{"&Discard", "&Save", "Cancel"}));
}

// Every mnemonic of the window lands on a control that takes the focus, and what is typed next
// goes there: Alt+D into the directory, not into the keyword that had the focus.
TEST(Editor, EveryMnemonicLandsOnAControlThatTakesTheFocus)
{
    TemporaryDirectory directory;
    CopyExample("harbor.rsp", directory.file("harbor.rsp"));
    const std::unique_ptr<MainWindow> window = OpenWindow(directory.file("harbor.rsp"));
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // Every control of the window with a mnemonic, and where its mnemonic must put the focus.
    struct Mnemonic {
        QChar letter;
        QWidget* target;
        QString text;
    };
    std::vector<Mnemonic> mnemonics;
    const auto letterOf = [](const QString& text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!letterOf(label->text()).isNull()) {
            QWidget* buddy = label->buddy();
            ASSERT_NE(buddy, nullptr) << label->text().toStdString() << " has a mnemonic and no buddy";
            mnemonics.push_back({letterOf(label->text()), buddy->focusProxy() != nullptr ? buddy->focusProxy() : buddy, label->text()});
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!letterOf(button->text()).isNull() && button->isVisible())
            mnemonics.push_back({letterOf(button->text()), button, button->text()});
    }
    ASSERT_GE(mnemonics.size(), 7u);
    std::vector<QChar> letters = {QLatin1Char('f'), QLatin1Char('h')};  // the menus'
    for (const Mnemonic& m : mnemonics) {
        SCOPED_TRACE(m.text.toStdString());
        EXPECT_EQ(std::count(letters.begin(), letters.end(), m.letter), 0) << "the letter is taken";
        letters.push_back(m.letter);
        EXPECT_NE(m.target->focusPolicy() & Qt::TabFocus, 0) << "its control takes no focus";
        if (!m.target->isEnabled())
            continue;
        window->table()->setFocus();
        QTest::keyClick(window.get(), Qt::Key(QChar(m.letter).toUpper().unicode()), Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), m.target);
    }

    // A keyword had the focus; Alt+D and what is typed go to the directory.
    window->table()->setFocus();
    window->table()->setCurrentIndex(window->table()->model()->index(RowOf(*window->table(), "ZARO_NODENAME"), KeywordModel::Value));
    QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "D:\\NEWDIR");
    EXPECT_EQ(window->choice()->directory()->text().toStdString(), "D:\\NEWDIR");
    EXPECT_TRUE(window->document().draft().values.count(0) == 0 || window->document().draft().values.at(0) != "D:\\NEWDIR");
}

// Help > About names the program and its version as --version prints it.
TEST(Editor, HelpAboutShowsTheVersion)
{
    TemporaryDirectory directory;
    CopyExample("harbor.rsp", directory.file("harbor.rsp"));
    const std::unique_ptr<MainWindow> window = OpenWindow(directory.file("harbor.rsp"));
    ASSERT_TRUE(window);
    QAction* about = nullptr;
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() == "&About qv7resp-edit")
            about = action;
    }
    ASSERT_NE(about, nullptr);
    MessageBoxAnswerer answerer;
    about->trigger();
    ASSERT_EQ(answerer.shown().size(), 1u);
    EXPECT_EQ(answerer.shown()[0].caption, "About qv7resp-edit");
    EXPECT_NE(answerer.shown()[0].text.find(std::string("qv7resp-edit ") + QV7RESP_EDIT_VERSION), std::string::npos) << answerer.shown()[0].text;
    const ChildResult version = RunChild({QV7RESP_EDIT, "--version"}, {});
    EXPECT_EQ(version.standardOutput.rfind(std::string("qv7resp-edit ") + QV7RESP_EDIT_VERSION + "\n", 0), 0u);
}
