// Where a problem lies counted in characters rather than bytes, as editors, code-scanning services
// and the web page count: every report of a problem's column counts it so.
#pragma once

#include "core/base/code_page_text.h"
#include "core/check/diagnostic_spill.h"

#include <cstddef>
#include <string_view>

// How many characters `bytes` of the code page are.
std::size_t CharacterCount(std::string_view bytes, const CodePageText& codePage);

// The column of `d` in characters: the bytes before it in its line (kept in the diagnostic, see
// ResponseChecker::setKeepSourceLines), read in the code page. The byte column when the
// diagnostic has no line.
std::size_t CharacterColumn(const Diagnostic& d, const CodePageText& codePage);
