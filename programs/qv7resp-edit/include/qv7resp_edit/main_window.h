// The editor's window: the open file's keywords as a table, a menu with the usual shortcuts, and
// the count of problems in the status bar.
#pragma once

#include "qv7resp_edit/edit_document.h"
#include "qv7resp_edit/keyword_model.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class QListWidget;
class QTableView;

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(EditDocument document);

    const EditDocument& document() const { return *document_; }
    QTableView* table() const { return table_; }
    // Every problem: the lines without a field, then what the checker finds in the file as it
    // would be saved. Activating one goes to the value at fault.
    QListWidget* problems() const { return problems_; }

    // Saves to the document's file, or asks for one; true when the file is written.
    bool save();
    bool saveAs();
    // Saves to `path`, saying why in a message box when it cannot.
    bool saveTo(const QString& path);

protected:
    // Closing with unsaved changes asks first: Save, Discard or Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    void showState();
    void goToProblem(const QString& keyword);

    std::unique_ptr<EditDocument> document_;
    KeywordModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QListWidget* problems_ = nullptr;
};
