// The lines of the opened file that have no field, each to be resolved before the file is saved:
// its value moved to the field it was likely meant for, or the line removed (the lines chosen, as
// many as are chosen).
#pragma once

#include "qv7resp_edit/edit_document.h"
#include "qv7resp_edit/lines_model.h"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <vector>

class QListView;
class QPushButton;

class LinesPanel : public QWidget {
public:
    // Resolves the lines of `document` as the user asks; the document tells whoever shows it.
    LinesPanel(EditDocument& document, QWidget* parent);

    // Lists the document's lines again, as after another file is opened.
    void load();
    // Follows a change of the document's lines.
    void follow();

    QListView* lines() const { return lines_; }
    QPushButton* useButton() const { return use_; }
    QPushButton* removeButton() const { return remove_; }

private:
    // The rows chosen in the list, in order.
    std::vector<std::size_t> selected() const;
    // Resolves the lines chosen (if any) with `resolve`.
    void resolveChosen(const std::function<void(const std::vector<std::size_t>&)>& resolve);
    void showButtons();

    EditDocument& document_;
    LinesModel* model_ = nullptr;
    QListView* lines_ = nullptr;
    QPushButton* use_ = nullptr;
    QPushButton* remove_ = nullptr;
    bool following_ = false;
};
