// Text between the user's locale (the command line, the terminal) and the file's code page.
#pragma once

#include "core/base/code_page_text.h"

#include <optional>
#include <string>

// The locale's text in `codePage`; nothing when the code page cannot hold all of it.
std::optional<std::string> LocaleToCodePage(const std::string& text, const CodePageText& codePage);

// Code-page text in the locale's encoding, for showing it; what the locale cannot show becomes '?'.
std::string CodePageToLocale(const std::string& text, const CodePageText& codePage);

// UTF-8 (a table's text) in the locale's encoding, as the command line gives text; nothing when
// the locale cannot hold all of it.
std::optional<std::string> Utf8ToLocale(const std::string& utf8);
