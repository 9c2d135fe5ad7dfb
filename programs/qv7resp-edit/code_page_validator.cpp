/*
 * Refuses input that does not convert exactly to the document's code page.
 */
#include "qv7resp_edit/code_page_validator.h"

QValidator::State CodePageValidator::validate(QString& input, int&) const
{
    bool exact = true;
    document_.codePage().fromUtf8(input.toStdString(), &exact);
    return exact ? Acceptable : Invalid;
}
