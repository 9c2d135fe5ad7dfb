// Narrows the keyword table to the names holding a text, and to the keywords filled in.
#pragma once

#include <QSortFilterProxyModel>

class KeywordFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Keywords whose name holds `text`, in either case; empty: every keyword.
    void setNameText(const QString& text);
    void setFilledInOnly(bool filledInOnly);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString nameText_;
    bool filledInOnly_ = false;
};
