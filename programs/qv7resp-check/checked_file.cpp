/*
 * Turns a given file name or a severity into the reports' words.
 */
#include "checked_file.h"

std::string ShownName(const std::string& name)
{
    return name == "-" ? std::string("<stdin>") : name;
}

const char* SeverityName(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

