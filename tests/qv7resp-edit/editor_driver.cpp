#include "editor_driver.h"

#include "child_process.h"
#include "temporary_directory.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <variant>

extern const std::string kExamples;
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

// Types `text` into `widget` key by key; a character no key of the test keyboard makes is sent as
// the text of a key press, as an input method sends it.
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget->focusProxy() != nullptr ? widget->focusProxy() : widget, &press);
        QApplication::sendEvent(widget->focusProxy() != nullptr ? widget->focusProxy() : widget, &release);
    }
}

// The editor open in the table's viewport (one closed is hidden until it is deleted).
QWidget* OpenEditor(const QTableView& table)
{
    for (QWidget* child : table.viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

// Types `text` into the value cell of `keyword` as a user does, without entering it: the cell
// chosen, F2, the editor's text selected and replaced by what is typed (a list of words picks the
// word typed). Answers the editor, which the view deletes once the value is entered.
QPointer<QWidget> StartTyping(QTableView& table, const QString& keyword, const QString& text)
{
    const int row = RowOf(table, keyword);
    if (row < 0) {
        ADD_FAILURE() << "no keyword " << keyword.toStdString();
        return nullptr;
    }
    table.setFocus();
    table.setCurrentIndex(table.model()->index(row, KeywordModel::Value));
    QTest::keyClick(&table, Qt::Key_F2);
    const QPointer<QWidget> editor = OpenEditor(table);
    if (editor == nullptr) {
        ADD_FAILURE() << "no editor opened";
        return nullptr;
    }
    if (qobject_cast<QComboBox*>(editor) == nullptr) {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
    }
    TypeText(editor, text);
    return editor;
}

// Types `text` into the value cell of `keyword` as StartTyping() does, and Enter.
void TypeValue(QTableView& table, const QString& keyword, const QString& text)
{
    const QPointer<QWidget> editor = StartTyping(table, keyword, text);
    ASSERT_TRUE(editor != nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull() || !editor->isVisible(); }, 1000)) << "the editor stayed open";
}

// The kind of editor the value cell of `keyword` opens, closed again unchanged.
std::string EditorKind(QTableView& table, const QString& keyword)
{
    table.setFocus();
    table.setCurrentIndex(table.model()->index(RowOf(table, keyword), KeywordModel::Value));
    QTest::keyClick(&table, Qt::Key_F2);
    const QPointer<QWidget> editor = OpenEditor(table);
    if (editor == nullptr)
        return "none";
    const std::string kind = qobject_cast<QComboBox*>(editor) ? "list" : qobject_cast<QSpinBox*>(editor) ? "spin box" : "line";
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull() || !editor->isVisible(); }, 1000)) << "the editor stayed open";
    return kind;
}

std::string StateOf(const QTableView& table, const QString& keyword)
{
    return table.model()->index(RowOf(table, keyword), KeywordModel::State).data().toString().toStdString();
}

// The window of the file at `path`, shown.
std::unique_ptr<MainWindow> OpenWindow(const std::string& path, ULONG codePage)
{
    std::variant<EditDocument, std::string> document = EditDocument::Open(path, codePage);
    if (const std::string* error = std::get_if<std::string>(&document)) {
        ADD_FAILURE() << path << ": " << *error;
        return nullptr;
    }
    auto window = std::make_unique<MainWindow>(std::get<EditDocument>(std::move(document)));
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

// Writes the example file `name` to `path`; answers its bytes.
std::string CopyExample(const std::string& name, const std::string& path)
{
    const std::string bytes = ReadFile(kExamples + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return bytes;
}

// Drops `url` on `window` as a drag ends there: entered, then dropped. Answers whether the window
// took the drag.
bool DropOn(QWidget& window, const QUrl& url)
{
    QMimeData data;
    data.setUrls({url});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return enter.isAccepted();
}

// What the generator writes from `earlier` with `arguments`.
std::string Generated(const std::string& earlier, std::vector<std::string> arguments, ULONG codePage)
{
    std::vector<std::string> argv = {QV7RESP_MAKE, "--code-page=" + std::to_string(codePage), "--from", earlier};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ChildResult made = RunChild(argv, {});
    EXPECT_EQ(made.exitStatus, 0) << made.standardError;
    return made.standardOutput;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}


// Resolves the line without a field that holds `text`: with its suggestion, or by removing it.
void ResolveLine(MainWindow& window, const std::string& text, bool useSuggestion)
{
    const ListedLines lines{window.lines()->lines()};
    for (int i = 0; i < lines.count(); ++i) {
        if (lines.text(i).find(text) != std::string::npos) {
            // Clicked, as a user chooses it.
            const QModelIndex row = lines.view->model()->index(i, 0);
            lines.view->scrollTo(row);
            QTest::mouseClick(lines.view->viewport(), Qt::LeftButton, Qt::NoModifier, lines.view->visualRect(row).center());
            QPushButton* button = useSuggestion ? window.lines()->useButton() : window.lines()->removeButton();
            ASSERT_TRUE(button->isEnabled()) << text << " in " << lines.text(i);
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    std::string listed;
    for (int i = 0; i < lines.count(); ++i)
        listed += lines.text(i) + "\n";
    ADD_FAILURE() << "no line without a field holds " << text << "; listed:\n" << listed;
}

void TypeDirectory(MainWindow& window, const QString& text)
{
    QLineEdit* directory = window.choice()->directory();
    directory->setFocus();
    QTest::keyClick(directory, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(directory, text);
}

