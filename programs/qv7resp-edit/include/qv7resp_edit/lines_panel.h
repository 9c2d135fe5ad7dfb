// The lines of the opened file that have no field, each to be resolved before the file is saved:
// its value moved to the field it was likely meant for, or the line removed (the lines chosen, as
// many as are chosen).
#pragma once

#include "qv7resp_edit/edit_document.h"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <vector>

class QListWidget;
class QPushButton;

class LinesPanel : public QWidget {
public:
    // Resolves the lines of `document` as the user asks; the document tells whoever shows it.
    LinesPanel(EditDocument& document, QWidget* parent);

    // Lists the document's lines again.
    void load();

    QListWidget* lines() const { return lines_; }
    QPushButton* useButton() const { return use_; }
    QPushButton* removeButton() const { return remove_; }

private:
    // The rows chosen in the list, in order.
    std::vector<std::size_t> selected() const;
    // Resolves the lines chosen (if any) with `resolve`.
    void resolveChosen(const std::function<void(const std::vector<std::size_t>&)>& resolve);
    void showButtons();

    EditDocument& document_;
    std::vector<LineWithoutField> shown_;  // as listed, suggestions and all
    QListWidget* lines_ = nullptr;
    QPushButton* use_ = nullptr;
    QPushButton* remove_ = nullptr;
};
