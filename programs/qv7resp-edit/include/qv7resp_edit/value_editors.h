// The editors of a value cell that Qt has none of: each carries the value, as text, in its user
// property, which the item delegate reads and writes as it does a line edit's text.
#pragma once

#include <QComboBox>
#include <QSpinBox>

#include <optional>

// A spin box that may also be empty: an empty value is no value, the keyword's line a comment. A
// number typed out of the range is kept as typed, for the user to see marked and mend, never
// replaced by the nearest bound as a spin box does when it is entered.
class IntegerEditor : public QSpinBox {
    Q_OBJECT
    Q_PROPERTY(QString value READ valueText WRITE setValueText USER true)

public:
    explicit IntegerEditor(QWidget* parent);

    QString valueText() const;
    // Shows `text` when it is a number of the range, else nothing; selected, to be typed over.
    void setValueText(const QString& text);

    void stepBy(int steps) override;

protected:
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

private:
    std::optional<QString> typed_;  // the text as last typed, until a step replaces it
};

// A list of a keyword's words, an empty item first for no value. A value of the file that is
// none of them stays, as an item of its own, until another is chosen.
class WordEditor : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString value READ currentText WRITE setValue USER true)

public:
    using QComboBox::QComboBox;

    void setValue(const QString& value);
};
