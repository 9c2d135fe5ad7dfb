#include "qv7resp_edit/lines_model.h"

#include <unordered_set>

namespace {

// A kept line may be long; the list shows its start, and all of it on demand up to this.
constexpr qsizetype kShownCharacters = 80;
constexpr qsizetype kWholeCharacters = 4096;

// A control character (a tab, a NUL) shows as its picture (U+2400 onwards: a tab as U+2409), so
// that the user sees what the line holds, and nothing moves the text.
QString Printable(QString text)
{
    for (QChar& c : text) {
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7F)
            c = QChar(0x2421);
        else if (c.category() == QChar::Other_Control)
            c = QChar(0xFFFD);
    }
    return text;
}

}  // namespace

LinesModel::LinesModel(const EditDocument& document, QObject* parent) : QAbstractListModel(parent), document_(document)
{
    reload();
}

void LinesModel::reload()
{
    beginResetModel();
    ids_.resize(document_.countLinesWithoutField());
    for (std::size_t i = 0; i < ids_.size(); ++i)
        ids_[i] = document_.lineId(i);
    endResetModel();
}

void LinesModel::follow()
{
    std::vector<std::size_t> now(document_.countLinesWithoutField());
    for (std::size_t i = 0; i < now.size(); ++i)
        now[i] = document_.lineId(i);
    // Lines keep their order: the rows left once the resolved ones are out are in the document's
    // order, and the lines back again go in between them.
    const std::unordered_set<std::size_t> present(now.begin(), now.end());
    for (std::size_t end = ids_.size(); end > 0;) {
        if (present.contains(ids_[end - 1])) {
            --end;
            continue;
        }
        std::size_t first = end - 1;
        while (first > 0 && !present.contains(ids_[first - 1]))
            --first;
        beginRemoveRows(QModelIndex(), static_cast<int>(first), static_cast<int>(end - 1));
        ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(first), ids_.begin() + static_cast<std::ptrdiff_t>(end));
        endRemoveRows();
        end = first;
    }
    std::size_t row = 0;
    for (std::size_t i = 0; i < now.size();) {
        if (row < ids_.size() && ids_[row] == now[i]) {
            ++row;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < now.size() && (row >= ids_.size() || now[end] != ids_[row]))
            ++end;
        beginInsertRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row + end - i - 1));
        ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(row), now.begin() + static_cast<std::ptrdiff_t>(i),
                    now.begin() + static_cast<std::ptrdiff_t>(end));
        endInsertRows();
        row += end - i;
        i = end;
    }
    if (!ids_.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

int LinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(ids_.size());
}

QVariant LinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= document_.countLinesWithoutField())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole)
        return {};
    const LineWithoutField line = document_.lineWithoutField(static_cast<std::size_t>(index.row()));
    const QString text = Printable(QString::fromStdString(document_.codePage().toUtf8(line.text)));
    const qsizetype shown = role == Qt::DisplayRole ? kShownCharacters : kWholeCharacters;
    // A line cut, here or by the reader (which keeps the start of a line too long to read), says
    // how long it is, so that it is never removed unseen.
    const bool cut = text.size() > shown || line.length > static_cast<std::size_t>(kWholeCharacters);
    QString start = text.left(shown);
    if (cut)
        start += QChar(0x2026) + tr(" (%1 bytes)").arg(line.length);
    // The reason quotes the line's words, which may hold what the line does.
    QString item = tr("Line %1: %2 (%3)").arg(line.line).arg(start, Printable(QString::fromStdString(line.why)));
    if (line.suggestion)
        item += tr("; suggested: %1").arg(QString::fromStdString(*line.suggestion));
    // An exception applies to the line after it: it goes with this one, never to the next.
    for (const std::size_t exception : line.exceptionLines)
        item += tr("; with the exception comment on line %1").arg(exception);
    return item;
}
