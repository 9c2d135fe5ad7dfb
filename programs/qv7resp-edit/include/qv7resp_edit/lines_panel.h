// The lines of the opened file that have no field, each to be resolved before the file is saved:
// its value moved to the field it was likely meant for, or the line removed.
#pragma once

#include "qv7resp_edit/edit_document.h"

#include <QWidget>

#include <functional>

class QListWidget;
class QPushButton;

class LinesPanel : public QWidget {
public:
    // `changed` is called after each line resolved.
    LinesPanel(EditDocument& document, std::function<void()> changed, QWidget* parent);

    // Lists the document's lines again.
    void load();

    QListWidget* lines() const { return lines_; }
    QPushButton* useButton() const { return use_; }
    QPushButton* removeButton() const { return remove_; }

private:
    void showButtons();

    EditDocument& document_;
    std::function<void()> changed_;
    QListWidget* lines_ = nullptr;
    QPushButton* use_ = nullptr;
    QPushButton* remove_ = nullptr;
};
