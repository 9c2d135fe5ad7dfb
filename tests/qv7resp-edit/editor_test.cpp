// The editor on its real widgets: a file opened, a value typed into the table's editor, the file
// saved, and the bytes compared with what the generator writes for the same change.
#include "qv7resp_edit/main_window.h"

#include "child_process.h"
#include "modal_answers.h"
#include "temporary_directory.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kExamples = std::string(QV7RESP_SOURCE_DIR) + "/examples/";

// The table row of `keyword`; -1 when the edition has none.
int RowOf(const QTableView& table, const QString& keyword)
{
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        if (table.model()->index(row, KeywordModel::Name).data() == keyword)
            return row;
    }
    return -1;
}

// Types `text` into the value cell of `keyword` as a user does: the cell chosen, the text typed
// into the editor that opens, Enter.
void TypeValue(QTableView& table, const QString& keyword, const QString& text)
{
    const int row = RowOf(table, keyword);
    ASSERT_GE(row, 0) << keyword.toStdString();
    const QModelIndex cell = table.model()->index(row, KeywordModel::Value);
    table.setFocus();
    table.setCurrentIndex(cell);
    QTest::keyClick(&table, Qt::Key_F2);
    // The view deletes its editor once the value is committed.
    const QPointer<QLineEdit> editor = table.viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor != nullptr && editor->isVisible()) << "no editor opened";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull() || !editor->isVisible(); }, 1000)) << "the editor stayed open";
}

TEST(Editor, ATypedValueIsSavedAsTheGeneratorWritesIt)
{
    TemporaryDirectory directory;
    std::string error;
    std::optional<EditDocument> document = EditDocument::Open(kExamples + "harbor.rsp", 437, error);
    ASSERT_TRUE(document) << error;
    MainWindow window(std::move(*document));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    TypeValue(*window.table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("4"));
    TypeValue(*window.table(), QStringLiteral("AGENT_STACK_SZ"), QStringLiteral("9000"));

    EXPECT_TRUE(window.document().modified());
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("harbor.rsp[*]")));
    const int stack = RowOf(*window.table(), QStringLiteral("AGENT_STACK_SZ"));
    EXPECT_EQ(window.table()->model()->index(stack, KeywordModel::State).data().toString().toStdString(),
              "the value \"9000\" of AGENT_STACK_SZ is out of its range 8 - 1000");
    TypeValue(*window.table(), QStringLiteral("AGENT_STACK_SZ"), QStringLiteral("64"));

    const std::string saved = directory.file("saved.rsp");
    ASSERT_TRUE(window.saveTo(QString::fromStdString(saved)));
    EXPECT_FALSE(window.document().modified());
    EXPECT_EQ(window.windowTitle().toStdString(), "saved.rsp[*] - qv7resp-edit");

    const ChildResult made =
        RunChild({QV7RESP_MAKE, "--code-page=437", "--from", kExamples + "harbor.rsp", "-s", "DIAGLEVEL=4", "-s", "AGENT_STACK_SZ=64"}, {});
    ASSERT_EQ(made.exitStatus, 0) << made.standardError;
    EXPECT_EQ(ReadFile(saved), made.standardOutput);

    // An emptied value makes its line a comment again.
    TypeValue(*window.table(), QStringLiteral("NNAME"), QString());
    const int name = RowOf(*window.table(), QStringLiteral("NNAME"));
    EXPECT_EQ(window.table()->model()->index(name, KeywordModel::State).data().toString().toStdString(), "empty");
    EXPECT_NE(window.document().bytes().find("*NNAME             = char(8)\r\n"), std::string::npos);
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
        const std::string before = ReadFile(kExamples + "harbor.rsp");
        std::ofstream(path, std::ios::binary) << before;
        std::string error;
        std::optional<EditDocument> document = EditDocument::Open(path, 437, error);
        ASSERT_TRUE(document) << error;
        MainWindow window(std::move(*document));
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

// A line the editor has no field for is never dropped by a save: the save is refused, naming it.
TEST(Editor, ASaveIsRefusedWhileALineHasNoField)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("mistakes.rsp");
    const std::string before = ReadFile(kExamples + "harbor-mistakes.rsp") + "NOT AN ASSIGNMENT\r\n";
    std::ofstream(path, std::ios::binary) << before;
    std::string error;
    std::optional<EditDocument> document = EditDocument::Open(path, 437, error);
    ASSERT_TRUE(document) << error;
    EXPECT_EQ(document->linesWithoutField(),
              (std::vector<std::string>{"88: expected KEYWORD = VALUE, a comment starting with '*', or an empty line",
                                        "COMP = Load Gage", "CFGUPDATE = YES", "MAXAGENT = 400"}));
    MainWindow window(std::move(*document));
    MessageBoxAnswerer boxes;

    EXPECT_FALSE(window.saveTo(QString::fromStdString(path)));

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("COMP = Load Gage"), std::string::npos) << boxes.shown()[0].text;
    EXPECT_EQ(ReadFile(path), before);
}

// Every problem is listed; activating one goes to the value at fault.
TEST(Editor, TheProblemsPaneListsEveryProblemAndGoesToItsValue)
{
    std::string error;
    std::optional<EditDocument> document = EditDocument::Open(kExamples + "harbor-mistakes.rsp", 437, error);
    ASSERT_TRUE(document) << error;
    MainWindow window(std::move(*document));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    std::vector<std::string> listed;
    for (int i = 0; i < window.problems()->count(); ++i)
        listed.push_back(window.problems()->item(i)->text().toStdString());
    EXPECT_EQ(listed, (std::vector<std::string>{
                          "No field for line COMP = Load Gage", "No field for line CFGUPDATE = YES", "No field for line MAXAGENT = 400",
                          "invalid install directory: the drive letter must be followed by \":\\\"",
                          "the value \"9\" of DIAGLEVEL is out of its range 0 - 4"}));
    EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "5 problem(s)");

    QListWidgetItem* range = window.problems()->item(4);
    window.problems()->setCurrentItem(range);
    emit window.problems()->itemActivated(range);

    const QModelIndex current = window.table()->currentIndex();
    EXPECT_EQ(current.column(), static_cast<int>(KeywordModel::Value));
    EXPECT_EQ(current.siblingAtColumn(KeywordModel::Name).data().toString().toStdString(), "DIAGLEVEL");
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
        {{"--colour"}, 2, "qv7resp-edit: unknown option '--colour'\n"},
        {{"--code-page=1252"}, 2, "qv7resp-edit: invalid code page '1252'"},
        {{"a.rsp", "b.rsp"}, 2, "qv7resp-edit: one FILE at most, not also 'b.rsp'\n"},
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
}

}  // namespace
