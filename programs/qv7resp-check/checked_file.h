// What the reports know of the files checked: their names, and the problems one at a time.
#pragma once

#include "core/base/code_page_text.h"
#include "core/check/response_checker.h"

#include <string>
#include <string_view>

// A file that could not be read, and the system's reason.
struct UnreadableFile {
    std::string name;  // as given on the command line; "-" for standard input
    std::string reason;
};

// The name reports show: the one given on the command line, "<stdin>" for "-".
std::string ShownName(const std::string& name);

const char* SeverityName(Severity severity);

// How many characters `bytes` of the code page are, as editors and code-scanning services count.
std::size_t CharacterCount(std::string_view bytes, const CodePageText& codePage);

// The column of `d` counted in characters rather than bytes, as editors and code-scanning
// services count: the bytes before it in its line, read in the code page. The byte column when
// the diagnostic has no line.
std::size_t CharacterColumn(const Diagnostic& d, const CodePageText& codePage);
