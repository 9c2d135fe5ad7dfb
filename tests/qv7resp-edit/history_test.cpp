// Every change a user can make in the editor is undone and made again through the Edit menu's
// keys, back to the very bytes it had; the unsaved mark follows; Revert to Saved loads the file
// again once the user agrees.
#include "editor_driver.h"

#include "child_process.h"
#include "modal_answers.h"
#include "temporary_directory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

// What the user sees of the document: the bytes it would save and the lines still to resolve.
struct Seen {
    std::string bytes;
    std::vector<std::string> lines;  // as listed: number, text, reason, suggestion
    std::string directoryShown;
    int componentsTicked = 0;
    bool operator==(const Seen&) const = default;
};

Seen SeenIn(const MainWindow& window)
{
    Seen seen{window.document().bytes(), {}, window.choice()->directory()->text().toStdString()};
    const ListedLines listed{window.lines()->lines()};
    for (int i = 0; i < listed.count(); ++i)
        seen.lines.push_back(listed.text(i));
    for (int i = 0; i < window.choice()->components()->count(); ++i)
        seen.componentsTicked += window.choice()->components()->item(i)->checkState() == Qt::Checked ? 1 : 0;
    EXPECT_EQ(seen.lines.size(), window.document().countLinesWithoutField()) << "the pane lists what the document has";
    return seen;
}

// Presses `key` with Ctrl (and Shift) where the keyboard is, in the keyword table.
void Press(MainWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // A message box answered may leave the window inactive, and its shortcuts asleep.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.table()->setFocus();
    QTest::keyClick(window.table(), key, modifiers);
}

TEST(EditorHistory, EveryKindOfChangeIsUndoneAndMadeAgain)
{
    const std::string harbor = ReadFile(kExamples + "harbor.rsp");
    const ChildResult solo = RunChild({QV7RESP_MAKE, "--code-page=437", "-e", "Solo"}, {});
    ASSERT_EQ(solo.exitStatus, 0) << solo.standardError;
    struct Case {
        const char* change;
        std::string file;
        std::vector<std::string> answers;
        std::function<void(MainWindow&)> make;
    };
    const std::vector<Case> cases = {
        {"a value", harbor, {}, [](MainWindow& w) { TypeValue(*w.table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1")); }},
        {"a value emptied", harbor, {}, [](MainWindow& w) { TypeValue(*w.table(), QStringLiteral("SVCENAME"), QString()); }},
        {"the product, with what it dropped", harbor, {"Change and drop them"},
         [](MainWindow& w) {
             w.choice()->edition()->setFocus();
             QTest::keyClick(w.choice()->edition(), Qt::Key_Down);
         }},
        {"a component", harbor, {},
         [](MainWindow& w) {
             QListWidget* components = w.choice()->components();
             components->setFocus();
             components->setCurrentRow(components->count() - 1);
             QTest::keyClick(components, Qt::Key_Space);
         }},
        {"the directory, typed key by key", harbor, {}, [](MainWindow& w) { TypeDirectory(w, QStringLiteral("D:\\NEWDIR")); }},
        {"an option", harbor, {}, [](MainWindow& w) { QTest::mouseClick(w.choice()->saveBackup(), Qt::LeftButton, {}, QPoint(8, 8)); }},
        {"a suggestion used", Replaced(harbor, "DIAGLEVEL          = 3\r\n", "* why\r\nDIAGLEVL = 1\r\n"), {},
         [](MainWindow& w) { ResolveLine(w, "DIAGLEVL", true); }},
        {"the edition a misspelt first COMP meant", Replaced(harbor, "COMP              = Harbor", "COMP = Harbour"), {},
         [](MainWindow& w) { ResolveLine(w, "COMP = Harbour (", true); }},
        {"the product, making another edition's keyword a field", solo.standardOutput + "SVCENAME = qv7svc\r\n", {},
         [](MainWindow& w) {
             w.choice()->edition()->setFocus();
             QTest::keyClick(w.choice()->edition(), Qt::Key_Up);  // Solo to Harbor
         }},
        {"a line removed, its comment kept", Replaced(harbor, "DIAGLEVEL          = 3\r\n", "* kept\r\nJUNK\r\nDIAGLEVEL = 3\r\n"), {},
         [](MainWindow& w) { ResolveLine(w, "JUNK", false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TemporaryDirectory directory;
        const std::string path = directory.file("file.rsp");
        std::ofstream(path, std::ios::binary) << c.file;
        std::unique_ptr<MainWindow> window = OpenWindow(path);
        ASSERT_TRUE(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        const Seen before = SeenIn(*window);

        {
            MessageBoxAnswerer boxes(c.answers);
            c.make(*window);
            EXPECT_EQ(boxes.shown().size(), c.answers.size());
        }
        const Seen after = SeenIn(*window);
        ASSERT_FALSE(after == before) << "the change was never made";
        EXPECT_TRUE(window->isWindowModified());
        EXPECT_EQ(window->undoStack()->count(), 1) << "one change, one step back";

        Press(*window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(SeenIn(*window) == before) << "BEFORE\n" << before.bytes << "NOW\n" << window->document().bytes();
        EXPECT_FALSE(window->isWindowModified()) << "back where it was saved";
        Press(*window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(SeenIn(*window) == after) << window->document().bytes();
        EXPECT_TRUE(window->isWindowModified());
        Press(*window, Qt::Key_Z, Qt::ControlModifier);
        Press(*window, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(SeenIn(*window) == after) << window->document().bytes();

        // What is saved after the history went back and forth is what the change alone gives (a
        // file with lines still to resolve is not saved at all).
        if (after.lines.empty()) {
            ASSERT_TRUE(window->save());
            EXPECT_EQ(ReadFile(path), after.bytes);
        }
    }
}

// A run of changes is taken back one by one, in the order opposite to the one they were made in,
// through states no single change shows: the steps of each are undone in reverse.
TEST(EditorHistory, ARunOfChangesIsUndoneInReverse)
{
    std::string file = ReadFile(kExamples + "harbor.rsp");
    for (int i = 0; i < 3; ++i)
        file = Replaced(file, "DIAGLEVEL          = 3\r\n", "* before junk " + std::to_string(i) + "\r\nJUNK " + std::to_string(i) + "\r\nDIAGLEVEL          = 3\r\n");
    TemporaryDirectory directory;
    const std::string path = directory.file("file.rsp");
    std::ofstream(path, std::ios::binary) << file;
    std::unique_ptr<MainWindow> window = OpenWindow(path);
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    std::vector<Seen> states = {SeenIn(*window)};
    const auto made = [&] { states.push_back(SeenIn(*window)); };

    ResolveLine(*window, "JUNK 1", false);
    made();
    TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("4"));
    made();
    {
        const ListedLines lines{window->lines()->lines()};
        lines.view->setFocus();
        QTest::keyClick(lines.view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(lines.view, Qt::Key_Delete);
    }
    made();
    {
        MessageBoxAnswerer boxes({"Change and drop them"});
        window->choice()->edition()->setFocus();
        QTest::keyClick(window->choice()->edition(), Qt::Key_Down);
    }
    made();
    ASSERT_EQ(window->undoStack()->count(), 4);
    // The comments of the lines removed stand in the file's order.
    const std::string& allRemoved = states[3].bytes;
    EXPECT_LT(allRemoved.find("* before junk 0"), allRemoved.find("* before junk 1"));
    EXPECT_LT(allRemoved.find("* before junk 1"), allRemoved.find("* before junk 2"));

    for (std::size_t back = states.size() - 1; back > 0; --back) {
        Press(*window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(SeenIn(*window) == states[back - 1]) << "undone to state " << back - 1 << ":\n" << window->document().bytes();
    }
    for (std::size_t forward = 1; forward < states.size(); ++forward) {
        Press(*window, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(SeenIn(*window) == states[forward]) << "made again to state " << forward;
    }
}

// The mark of unsaved changes is the history's: a save marks the state saved, and going back to it
// leaves nothing to save.
TEST(EditorHistory, TheUnsavedMarkFollowsTheStateSaved)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("harbor.rsp");
    CopyExample("harbor.rsp", path);
    std::unique_ptr<MainWindow> window = OpenWindow(path);
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));
    ASSERT_TRUE(window->save());
    EXPECT_FALSE(window->isWindowModified());

    Press(*window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window->isWindowModified()) << "the file on disk has the value undone";
    EXPECT_TRUE(window->document().modified());
    Press(*window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(window->isWindowModified());
    {
        MessageBoxAnswerer boxes;  // closing asks nothing: nothing is unsaved
        window->close();
        EXPECT_TRUE(boxes.shown().empty());
    }
}

// Keys typed into the directory and taken back in the line itself (its own Ctrl+Z, or Backspace)
// leave no change behind: nothing to undo, nothing unsaved.
TEST(EditorHistory, TypingBackToTheStartLeavesNoChange)
{
    for (const bool lineUndo : {true, false}) {
        SCOPED_TRACE(lineUndo ? "Ctrl+Z in the line" : "Backspace");
        std::unique_ptr<MainWindow> window = OpenWindow(kExamples + "harbor.rsp");
        ASSERT_TRUE(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QLineEdit* directory = window->choice()->directory();
        directory->setFocus();
        QTest::keyClick(directory, Qt::Key_End);
        QTest::keyClicks(directory, QStringLiteral("ABC"));
        ASSERT_TRUE(window->isWindowModified());
        if (lineUndo) {
            QTest::keyClick(directory, Qt::Key_Z, Qt::ControlModifier);
        } else {
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(directory, Qt::Key_Backspace);
        }
        EXPECT_EQ(directory->text().toStdString(), "D:\\OXM\\QV7");
        EXPECT_FALSE(window->isWindowModified());
        EXPECT_FALSE(window->undoStack()->canUndo());
        // Ctrl+Z is the file's history's: what it undid can be made again.
        EXPECT_EQ(window->undoStack()->canRedo(), lineUndo);
    }
}

TEST(EditorHistory, RevertToSavedLoadsTheFileAgainOnceTheUserAgrees)
{
    for (const std::string answer : {"Cancel", "Discard"}) {
        TemporaryDirectory directory;
        const std::string path = directory.file("harbor.rsp");
        const std::string saved = CopyExample("harbor.rsp", path);
        std::unique_ptr<MainWindow> window = OpenWindow(path);
        ASSERT_TRUE(window);
        TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));
        const std::string changed = window->document().bytes();
        MessageBoxAnswerer boxes({answer});

        EXPECT_EQ(window->revert(), answer == "Discard");

        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Discard the changes to harbor.rsp and load it again from disk?");
        EXPECT_EQ(boxes.shown()[0].defaultButton, "Cancel");
        EXPECT_EQ(window->document().bytes(), answer == "Discard" ? saved : changed) << answer;
        EXPECT_EQ(window->isWindowModified(), answer == "Cancel");
        EXPECT_EQ(window->undoStack()->count(), answer == "Discard" ? 0 : 1);
        EXPECT_EQ(ReadFile(path), saved);
    }
}

// A file laid out by hand keeps its layout through the editor: a save with no change, or with every
// change undone, writes the very bytes opened; a value typed changes that line alone, in its own
// layout.
TEST(EditorHistory, AHandLaidFileChangesOnlyInTheLineChanged)
{
    const std::string harbor = ReadFile(kExamples + "harbor.rsp");
    struct LayoutCase {
        const char* name;
        std::string bytes;
        std::string diagLine;  // the DIAGLEVEL line once 1 is typed
    };
    const LayoutCase cases[] = {
        {"no spaces around '='", Replaced(harbor, "DIAGLEVEL          = 3", "DIAGLEVEL=3"), "DIAGLEVEL=1"},
        {"'=' in another column, LF line ends", Replaced(Replaced(harbor, "DIAGLEVEL          = 3", "DIAGLEVEL = 3"), "\r\n", "\n"),
         "DIAGLEVEL = 1"},
        {"lines of spaces, comments in the header, no last line end",
         [&] {
             const std::string laid = Replaced(Replaced(harbor, "\r\n\r\n", "\r\n  \r\n"), "COMP              = Harbor",
                                               "* the edition\r\nCOMP              = Harbor");
             return laid.substr(0, laid.size() - 2);
         }(),
         "DIAGLEVEL          = 1"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        const std::string path = directory.file("hand.rsp");
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::unique_ptr<MainWindow> window = OpenWindow(path);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->document().bytes(), c.bytes) << "opened, not changed";

        TypeValue(*window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));
        TypeValue(*window->table(), QStringLiteral("NNAME"), QStringLiteral("HARBOR9"));
        window->choice()->saveBackup()->click();
        Press(*window, Qt::Key_Z, Qt::ControlModifier);
        Press(*window, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(window->saveTo(path));
        std::string expected = c.bytes;
        const std::size_t line = expected.find("DIAGLEVEL");
        expected.replace(line, expected.find_first_of("\r\n", line) - line, c.diagLine);
        EXPECT_EQ(ReadFile(path), expected) << "one value typed, one line changed";

        Press(*window, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(window->saveTo(path));
        EXPECT_EQ(ReadFile(path), c.bytes) << "every change undone";
    }
}

// Ctrl+Z and Redo's keys do what the Edit menu says wherever the keyboard is: in the filter box,
// the last change of the file, not the filter's text; in the directory field, the directory typed,
// whose steps stay in the history once the focus leaves.
TEST(EditorHistory, TheHistoryKeysDoWhatTheEditMenuSaysInEveryField)
{
    std::unique_ptr<MainWindow> window = OpenWindow(kExamples + "harbor.rsp");
    ASSERT_TRUE(window);
    const std::string opened = window->document().bytes();
    TypeValue(*window->table(), QStringLiteral("NUMDB"), QStringLiteral("9"));
    ASSERT_NE(window->document().bytes(), opened);

    const auto pressIn = [&](QWidget* field, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
        QTest::keyClick(field, key, modifiers);
    };
    QLineEdit* filter = window->nameFilter();
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("NU"));
    pressIn(filter, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->document().bytes(), opened) << "the change of NUMDB undone";
    EXPECT_EQ(filter->text(), QStringLiteral("NU")) << "the filter as typed";
    pressIn(filter, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NE(window->document().bytes(), opened) << "and made again";
    pressIn(filter, Qt::Key_Z, Qt::ControlModifier);
    filter->clear();

    QLineEdit* directory = window->choice()->directory();
    directory->setFocus();
    directory->selectAll();
    QTest::keyClicks(directory, QStringLiteral("E:\\QV7"));
    const std::string typed = window->document().bytes();
    ASSERT_NE(typed, opened);
    pressIn(directory, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->document().bytes(), opened);
    pressIn(directory, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(window->document().bytes(), typed) << "Ctrl+Y makes it again in the field";
    window->table()->setFocus();
    EXPECT_TRUE(window->undoStack()->canUndo()) << "the steps stay once the focus leaves";
    Press(*window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->document().bytes(), opened);
    EXPECT_EQ(directory->text().toStdString(), "D:\\OXM\\QV7");
}

}  // namespace
