#include "qv7resp_edit/keyword_filter.h"

#include "qv7resp_edit/keyword_model.h"

void KeywordFilter::setNameText(const QString& text)
{
    nameText_ = text.trimmed();
    invalidateRowsFilter();
}

void KeywordFilter::setFilledInOnly(bool filledInOnly)
{
    filledInOnly_ = filledInOnly;
    invalidateRowsFilter();
}

bool KeywordFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* model = sourceModel();
    if (!model->index(sourceRow, KeywordModel::Name, sourceParent).data().toString().contains(nameText_, Qt::CaseInsensitive))
        return false;
    return !filledInOnly_ || !model->index(sourceRow, KeywordModel::Value, sourceParent).data().toString().isEmpty();
}
