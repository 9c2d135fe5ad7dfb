// The value cell's editor, fitted to the keyword's rule: a spin box for one integer of a range, a
// list for a choice of words, a line edit for the rest. Each starts empty for an empty value, and
// an emptied editor clears the value. Each carries the value as its user property, which Qt's own
// delegate reads and writes.
#pragma once

#include "qv7resp_edit/edit_document.h"

#include <QStyledItemDelegate>

class ValueDelegate : public QStyledItemDelegate {
public:
    ValueDelegate(const EditDocument& document, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The keyword row of KeywordCatalog a table index stands for.
    static constexpr int KeywordRowRole = Qt::UserRole + 1;

private:
    const EditDocument& document_;
};
