// The text report: one line per problem, as compilers print them; on a terminal also the line at
// fault with a caret under the column, and a count at the end.
#pragma once

#include "checked_file.h"

struct TextStyle {
    bool color = false;       // SGR colours, as GCC uses them
    bool showSource = false;  // the line and a caret under each problem
};

// One problem of `file`.
void PrintText(const std::string& file, const Diagnostic& d, const CodePageText& codePage, const TextStyle& style);

// "2 errors and 1 warning", for the end of a report on a terminal; nothing when there was none.
void PrintCount(std::size_t errors, std::size_t warnings, const TextStyle& style);
