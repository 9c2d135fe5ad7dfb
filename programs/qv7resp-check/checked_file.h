// What the reports know of the files checked: their names, and the problems one at a time.
#pragma once

#include "core/base/code_page_text.h"
#include "core/check/character_column.h"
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

