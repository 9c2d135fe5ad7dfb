/*
 * Cell editors that keep values their stock widgets would refuse. IntegerEditor holds the user's
 * typing in typed_ beside the spin box's value; valueText prefers it, and setValueText and stepBy
 * drop it. WordEditor adds an unknown word as an item.
 */
#include "qv7resp_edit/value_editors.h"

#include <QLineEdit>
#include <QRegularExpression>

IntegerEditor::IntegerEditor(QWidget* parent) : QSpinBox(parent)
{
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { typed_ = text.trimmed(); });
}

QString IntegerEditor::valueText() const
{
    if (typed_) {
        bool number = false;
        typed_->toLongLong(&number);
        if (typed_->isEmpty() || number)
            return *typed_;
    }
    // clear() empties the text but leaves value() unchanged, so the text decides whether there is
    // a value.
    return cleanText().isEmpty() ? QString() : QString::number(value());
}

void IntegerEditor::setValueText(const QString& text)
{
    bool number = false;
    const int n = text.toInt(&number);
    if (number && n >= minimum() && n <= maximum())
        setValue(n);
    else
        clear();
    typed_.reset();
    selectAll();
}

void IntegerEditor::stepBy(int steps)
{
    // Left in place, the old typing would hide the stepped value from valueText.
    typed_.reset();
    QSpinBox::stepBy(steps);
}

QValidator::State IntegerEditor::validate(QString& input, int& position) const
{
    if (input.trimmed().isEmpty())
        return QValidator::Acceptable;
    const QValidator::State state = QSpinBox::validate(input, position);
    // A whole number out of the range is taken as typed, for the cell's state to mark, instead of
    // the keystroke being swallowed without a word.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    // Eighteen digits fit 64 bits, so valueText's toLongLong can read them.
    return state == QValidator::Invalid && wholeNumber.match(input.trimmed()).hasMatch() ? QValidator::Intermediate : state;
}

void IntegerEditor::fixup(QString& input) const
{
    if (!input.trimmed().isEmpty())
        QSpinBox::fixup(input);
}

void WordEditor::setValue(const QString& value)
{
    const int item = findText(value);
    if (item < 0)
        addItem(value);
    setCurrentIndex(item < 0 ? count() - 1 : item);
}
