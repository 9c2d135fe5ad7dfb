// The fixes a problem has when it has one answer: a misspelt keyword, edition, component or option
// word with one nearest name (an option word in another case among them), a line end of LF alone
// or none, a byte-order mark. A linter's --fix makes them; a report can carry them.
#pragma once

#include "core/check/diagnostic_spill.h"
#include "core/document/line_edits.h"
#include "core/document/response_document.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The bytes of one line to replace, and what goes in their place.
struct WordFix {
    std::size_t start = 0;  // from 0, in the line's bytes
    std::size_t end = 0;
    std::string text;       // bytes of the code page
};

// The fix of `problem`, whose line's bytes are `line`; nothing for a problem without a fix of one
// answer.
std::optional<WordFix> WordFixOf(const Diagnostic& problem, std::string_view line);

// Every fix of `problems` (the checker's, of `document`, in their order) that has one answer. A
// keyword is not mended into one the file gives already, which would only make it given twice.
LineEdits FixesFor(const ResponseDocument& document, std::span<const Diagnostic> problems);
