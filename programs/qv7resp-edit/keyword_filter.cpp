/*
 * A row passes when the base class matches its name and, if asked for, its value in the source
 * model is not empty.
 */
#include "qv7resp_edit/keyword_filter.h"

#include "qv7resp_edit/keyword_model.h"

KeywordFilter::KeywordFilter(QObject* parent) : QSortFilterProxyModel(parent)
{
    setFilterKeyColumn(KeywordModel::Name);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void KeywordFilter::setNameText(const QString& text)
{
    // Text of spaces alone becomes empty and so matches every name.
    setFilterFixedString(text.trimmed());
}

void KeywordFilter::setFilledInOnly(bool filledInOnly)
{
    filledInOnly_ = filledInOnly;
    // The base class cannot see this flag change, so the rows are tested again here.
    invalidateRowsFilter();
}

bool KeywordFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return false;
    return !filledInOnly_ || !sourceModel()->index(sourceRow, KeywordModel::Value, sourceParent).data().toString().isEmpty();
}
