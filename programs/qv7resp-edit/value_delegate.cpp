#include "qv7resp_edit/value_delegate.h"

#include "qv7resp_edit/code_page_validator.h"

#include "core/catalog/keyword_catalog.h"
#include "core/catalog/value_rules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <optional>

namespace {

// A spin box that may also be empty: an empty value is no value, the keyword's line a comment. A
// number typed out of the range is kept as typed, for the user to see marked and mend, never
// replaced by the nearest bound as a spin box does when it is entered.
class IntegerEditor : public QSpinBox {
public:
    explicit IntegerEditor(QWidget* parent) : QSpinBox(parent)
    {
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { typed_ = text.trimmed(); });
    }

    QString valueText() const
    {
        if (typed_) {
            bool number = false;
            typed_->toLongLong(&number);
            if (typed_->isEmpty() || number)
                return *typed_;
        }
        return cleanText().isEmpty() ? QString() : QString::number(value());
    }

    void stepBy(int steps) override
    {
        typed_.reset();
        QSpinBox::stepBy(steps);
    }

protected:
    QValidator::State validate(QString& input, int& position) const override
    {
        return input.trimmed().isEmpty() ? QValidator::Acceptable : QSpinBox::validate(input, position);
    }
    void fixup(QString& input) const override
    {
        if (!input.trimmed().isEmpty())
            QSpinBox::fixup(input);
    }

private:
    std::optional<QString> typed_;  // the text as last typed, until a step replaces it
};

}  // namespace

ValueDelegate::ValueDelegate(const EditDocument& document, QObject* parent) : QStyledItemDelegate(parent), document_(document) {}

QWidget* ValueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const KeywordEntry& entry = KeywordCatalog[index.data(KeywordRowRole).toULongLong()];
    const QString name = QString::fromLatin1(entry.name);
    const std::span<const std::string_view> words = ValueWords(entry);
    if (!words.empty()) {
        auto* list = new QComboBox(parent);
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
    bool number = false;
    const qlonglong n = value.toLongLong(&number);
    if (bounds && (value.isEmpty() || (number && n >= bounds->low && n <= bounds->high))) {
        auto* spin = new IntegerEditor(parent);
        spin->setRange(static_cast<int>(bounds->low), static_cast<int>(bounds->high));
        spin->setAccessibleName(tr("Value of %1").arg(name));
        return spin;
    }
    auto* line = new QLineEdit(parent);
    line->setValidator(new CodePageValidator(document_.codePage(), line));
    line->setAccessibleName(tr("Value of %1").arg(name));
    if (IsSecretKeyword(entry))
        line->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    return line;
}

void ValueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString value = index.data(Qt::EditRole).toString();
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        const int item = list->findText(value);
        if (item < 0)
            list->addItem(value);  // a value from the file outside the list stays until changed
        list->setCurrentIndex(item < 0 ? list->count() - 1 : item);
    } else if (auto* spin = dynamic_cast<IntegerEditor*>(editor)) {
        bool number = false;
        const int n = value.toInt(&number);
        if (number && n >= spin->minimum() && n <= spin->maximum())
            spin->setValue(n);
        else
            spin->clear();
        spin->selectAll();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(value);
    }
}

void ValueDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* list = qobject_cast<QComboBox*>(editor))
        model->setData(index, list->currentText(), Qt::EditRole);
    else if (auto* spin = dynamic_cast<IntegerEditor*>(editor))
        model->setData(index, spin->valueText(), Qt::EditRole);
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        model->setData(index, line->text(), Qt::EditRole);
}
