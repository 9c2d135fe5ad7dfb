// Refuses, as it is typed, a character the file's code page cannot hold, so that what is typed is
// what is saved.
#pragma once

#include "qv7resp_edit/edit_document.h"

#include <QValidator>

class CodePageValidator : public QValidator {
public:
    // Asks `document` for its code page at each check: File > New, Open and Reload put another
    // document, with a code page of its own, in its place while the field lives on.
    CodePageValidator(const EditDocument& document, QObject* parent) : QValidator(parent), document_(document) {}

    State validate(QString& input, int& position) const override;

private:
    const EditDocument& document_;
};
