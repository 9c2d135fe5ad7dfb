// What a response file may hold as text: one rule for the checker, which reports the first byte
// that breaks it, and for the generator, which refuses a value or directory that would.
#pragma once

#include "core/base/code_page_text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct TextFault {
    std::size_t offset;       // of the byte at fault
    std::string description;  // for the user
};

// The first byte of `line` (a line without its line end) that a response file cannot hold: a
// NUL, a carriage return, a control character other than the tab, or a byte sequence that is no
// text of `codePage`. Nothing when the whole line is text.
std::optional<TextFault> FindTextFault(std::string_view line, const CodePageText& codePage);
