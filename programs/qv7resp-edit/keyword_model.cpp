#include "qv7resp_edit/keyword_model.h"

#include "qv7resp_edit/value_delegate.h"

#include "core/catalog/keyword_catalog.h"
#include "core/catalog/value_rules.h"

#include <QColor>

KeywordModel::KeywordModel(EditDocument& document, QObject* parent) : QAbstractTableModel(parent), document_(document)
{
    refresh();
}

void KeywordModel::refresh()
{
    beginResetModel();
    rows_ = document_.keywordRows();
    states_.assign(rows_.size(), QString());
    faulty_.assign(rows_.size(), false);
    findStates();
    endResetModel();
}

void KeywordModel::findStates()
{
    const std::vector<Diagnostic>& problems = document_.problems();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const KeywordEntry& entry = KeywordCatalog[rows_[i]];
        const auto value = document_.draft().values.find(rows_[i]);
        states_[i] = value == document_.draft().values.end() ? tr("empty") : tr("filled");
        faulty_[i] = false;
        for (const Diagnostic& d : problems) {
            if (d.keyword == entry.name) {
                states_[i] = QString::fromStdString(d.message);
                faulty_[i] = true;
            }
        }
    }
}

QString KeywordModel::text(std::string_view codePageBytes) const
{
    return QString::fromStdString(document_.codePage().toUtf8(codePageBytes));
}

int KeywordModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int KeywordModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant KeywordModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const std::size_t row = rows_[static_cast<std::size_t>(index.row())];
    if (role == ValueDelegate::KeywordRowRole)
        return QVariant::fromValue<qulonglong>(row);
    if (role == Qt::ForegroundRole && index.column() == State && faulty_[static_cast<std::size_t>(index.row())])
        return QColor(Qt::red);  // legible on light and dark palettes alike
    if (role == Qt::ToolTipRole && index.column() == State)
        return states_[static_cast<std::size_t>(index.row())];
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole)
        return {};
    const KeywordEntry& entry = KeywordCatalog[row];
    const auto value = document_.draft().values.find(row);
    const QString valueText = value == document_.draft().values.end() ? QString() : text(value->second);
    // A password shows as the tools show it, for whoever looks at the screen or listens to it; its
    // editor holds it.
    const QString shownValue = IsSecretKeyword(entry) && !valueText.isEmpty() && role != Qt::EditRole ? QString::fromLatin1(kHiddenValue) : valueText;
    char range[kRangeTextSize];
    RangeTextOf(entry, range, sizeof range);
    if (role == Qt::AccessibleTextRole) {
        // A screen reader reads one field at a time as the user moves across a row, each said with
        // what it is; the keyword is the row's header (headerData), so moving down a column says it.
        switch (index.column()) {
        case Name: return QString::fromLatin1(entry.name);
        case Value: return tr("Value: %1").arg(shownValue.isEmpty() ? tr("empty") : shownValue);
        case Range: return tr("Valid values: %1").arg(text(range));
        case State: return tr("State: %1").arg(states_[static_cast<std::size_t>(index.row())]);
        default: return {};
        }
    }
    switch (index.column()) {
    case Name: return QString::fromLatin1(entry.name);
    case Value: return shownValue;
    case Range: return text(range);
    case State: return states_[static_cast<std::size_t>(index.row())];
    default: return {};
    }
}

QVariant KeywordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Each row's header is its keyword: the table's row header cells, which screen readers announce
    // with a cell, name it even though the view shows the keyword as a column of its own.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < rowCount())
        return QString::fromLatin1(KeywordCatalog[rows_[static_cast<std::size_t>(section)]].name);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Name: return tr("Keyword");
    case Value: return tr("Value");
    case Range: return tr("Valid values");
    case State: return tr("State");
    default: return {};
    }
}

Qt::ItemFlags KeywordModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.column() == Value ? flags | Qt::ItemIsEditable : flags;
}

bool KeywordModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != Value || role != Qt::EditRole)
        return false;
    bool exact = true;
    const std::string bytes = document_.codePage().fromUtf8(value.toString().trimmed().toStdString(), &exact);
    if (!exact)
        return false;
    document_.setValue(rows_[static_cast<std::size_t>(index.row())], bytes);
    return true;
}

void KeywordModel::showValues()
{
    findStates();
    if (rowCount() > 0)
        emit dataChanged(index(0, Value), index(rowCount() - 1, State));
}
