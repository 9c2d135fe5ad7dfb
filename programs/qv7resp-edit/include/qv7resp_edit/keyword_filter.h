// Narrows the keyword table to the names holding a text (the proxy's own fixed-string filter on
// the name, in either case), and to the keywords filled in.
#pragma once

#include <QSortFilterProxyModel>

class KeywordFilter : public QSortFilterProxyModel {
public:
    explicit KeywordFilter(QObject* parent = nullptr);

    // Keywords whose name holds `text`, in either case; empty: every keyword.
    void setNameText(const QString& text);
    void setFilledInOnly(bool filledInOnly);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool filledInOnly_ = false;
};
