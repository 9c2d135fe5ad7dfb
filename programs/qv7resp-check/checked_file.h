// A file as the checker found it, for the reports to print.
#pragma once

#include "core/base/code_page_text.h"
#include "core/check/response_checker.h"

#include <optional>
#include <string>
#include <vector>

struct CheckedFile {
    std::string name;                       // as given on the command line; "-" for standard input
    std::vector<Diagnostic> diagnostics;
    std::optional<std::string> unreadable;  // the system's reason, when it could not be read
};

// The name reports show: the one given on the command line, "<stdin>" for "-".
std::string ShownName(const std::string& name);

const char* SeverityName(Severity severity);

// The column of `d` counted in characters rather than bytes, as editors and code-scanning
// services count: the bytes before it in its line, read in the code page. The byte column when
// the diagnostic has no line.
std::size_t CharacterColumn(const Diagnostic& d, const CodePageText& codePage);
