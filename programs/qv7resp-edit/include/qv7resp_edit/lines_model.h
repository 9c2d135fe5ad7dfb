// The lines of the opened file that have no field, as a list model over the document: each row
// made when it is shown, and a change of the document followed row by row, so that a file with
// tens of thousands of such lines opens and loses one in constant time.
#pragma once

#include "qv7resp_edit/edit_document.h"

#include <QAbstractListModel>

#include <cstddef>
#include <vector>

class LinesModel : public QAbstractListModel {
public:
    LinesModel(const EditDocument& document, QObject* parent);

    // Starts again from the document's lines, as after another file is opened.
    void reload();
    // Follows a change of the document: the rows of lines resolved taken out, those of lines back
    // again put in, and the rest shown again (what each suggests may have changed).
    void follow();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The line's number, its start (control characters shown as "?"; a long line cut, with its
    // length) and why it has no field, with the suggestion; the whole line as its tooltip and to
    // screen readers.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const EditDocument& document_;
    std::vector<std::size_t> ids_;  // the document's line of each row
};
