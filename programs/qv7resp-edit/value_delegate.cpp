/*
 * Chooses the cell editor for a keyword's value: a word list where the catalog gives words, a spin
 * box where it gives bounds the present value fits, else a text line. The draft is read at each
 * call, so the bounds follow its present state. No value is put into the editor here.
 */
#include "qv7resp_edit/value_delegate.h"

#include "qv7resp_edit/code_page_validator.h"
#include "qv7resp_edit/value_editors.h"

#include "core/catalog/keyword_catalog.h"
#include "core/catalog/value_rules.h"

#include <QLineEdit>

#include <optional>

ValueDelegate::ValueDelegate(const EditDocument& document, QObject* parent) : QStyledItemDelegate(parent), document_(document) {}

QWidget* ValueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // An index without KeywordRowRole data would read as row 0.
    const KeywordEntry& entry = KeywordCatalog[index.data(KeywordRowRole).toULongLong()];
    const QString name = QString::fromLatin1(entry.name);
    const std::span<const std::string_view> words = ValueWords(entry);
    if (!words.empty()) {
        auto* list = new WordEditor(parent);
        list->addItem(QString());  // no value
        for (std::string_view word : words)
            list->addItem(QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size())));
        list->setAccessibleName(tr("Value of %1").arg(name));
        return list;
    }
    const std::optional<IntegerBounds> bounds = IntegerBoundsOf(entry, {MaxAgentsOf(document_.draft())});
    // A value from the file outside the bounds is shown as it stands, to be mended, never lost to
    // a spin box that cannot show it.
    const QString value = index.data(Qt::EditRole).toString();
    // With bounds 1 to 100, an empty value or "50" gets the spin box, while "500" or "abc" goes on
    // to the text line.
    bool number = false;
    const qlonglong n = value.toLongLong(&number);
    if (bounds && (value.isEmpty() || (number && n >= bounds->low && n <= bounds->high))) {
        auto* spin = new IntegerEditor(parent);
        // QSpinBox holds int, so the bounds must fit one.
        spin->setRange(static_cast<int>(bounds->low), static_cast<int>(bounds->high));
        spin->setAccessibleName(tr("Value of %1").arg(name));
        return spin;
    }
    auto* line = new QLineEdit(parent);
    line->setValidator(new CodePageValidator(document_, line));
    line->setAccessibleName(tr("Value of %1").arg(name));
    if (IsSecretKeyword(entry))
        line->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    return line;
}
