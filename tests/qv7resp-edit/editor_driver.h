// Drives the editor's real widgets as a user does: a file opened in a window, values typed into
// the table's editors, lines of the lines pane resolved; and the fixtures those tests share.
#pragma once

#include "qv7resp_edit/main_window.h"

#include <QListView>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

extern const std::string kExamples;

// The rows of the list of lines without a field, as text.
struct ListedLines {
    QListView* view;
    int count() const { return view->model()->rowCount(); }
    std::string text(int row) const { return view->model()->index(row, 0).data().toString().toStdString(); }
};

// The table row of `keyword`; -1 when the edition has none.
int RowOf(const QTableView& table, const QString& keyword);

// Types `text` into `widget` key by key; a character no key of the test keyboard makes is sent as
// the text of a key press, as an input method sends it.
void TypeText(QWidget* widget, const QString& text);

// The editor open in the table's viewport (one closed is hidden until it is deleted).
QWidget* OpenEditor(const QTableView& table);

// Types `text` into the value cell of `keyword` as a user does, without entering it: the cell
// chosen, F2, the editor's text selected and replaced by what is typed (a list of words picks the
// word typed). Answers the editor, which the view deletes once the value is entered.
QPointer<QWidget> StartTyping(QTableView& table, const QString& keyword, const QString& text);

// Types `text` into the value cell of `keyword` as StartTyping() does, and Enter.
void TypeValue(QTableView& table, const QString& keyword, const QString& text);

// The kind of editor the value cell of `keyword` opens, closed again unchanged.
std::string EditorKind(QTableView& table, const QString& keyword);

std::string StateOf(const QTableView& table, const QString& keyword);

// The window of the file at `path`, shown.
std::unique_ptr<MainWindow> OpenWindow(const std::string& path, ULONG codePage = 437);

// Writes the example file `name` to `path`; answers its bytes.
std::string CopyExample(const std::string& name, const std::string& path);

// Drops `url` on `window` as a drag ends there: entered, then dropped. Answers whether the window
// took the drag.
bool DropOn(QWidget& window, const QUrl& url);

// What the generator writes from `earlier` with `arguments`.
std::string Generated(const std::string& earlier, std::vector<std::string> arguments, ULONG codePage = 437);

std::string Replaced(std::string text, const std::string& from, const std::string& to);

// Resolves the line without a field that holds `text`: with its suggestion, or by removing it.
void ResolveLine(MainWindow& window, const std::string& text, bool useSuggestion);

void TypeDirectory(MainWindow& window, const QString& text);
