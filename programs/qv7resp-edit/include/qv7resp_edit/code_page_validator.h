// Refuses, as it is typed, a character the file's code page cannot hold, so that what is typed is
// what is saved.
#pragma once

#include "core/base/code_page_text.h"

#include <QValidator>

class CodePageValidator : public QValidator {
public:
    CodePageValidator(const CodePageText& codePage, QObject* parent) : QValidator(parent), codePage_(codePage) {}

    State validate(QString& input, int& position) const override;

private:
    const CodePageText& codePage_;
};
