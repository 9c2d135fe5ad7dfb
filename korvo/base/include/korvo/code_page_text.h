// Text between the current code page and UTF-8, without any toolkit: what the widgets show and
// what the file system names files with are both UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace korvo {

// True when every byte is below 0x80: every code page the layer knows writes ASCII as itself.
bool IsAscii(const char* bytes, std::size_t length);

// The code page's bytes as UTF-8. A byte sequence that is no character of the code page becomes
// '?', and `exact`, when given, turns false.
std::string CodePageToUtf8(const char* bytes, std::size_t length, bool* exact = nullptr);

// UTF-8 in the current code page. A character the code page cannot express becomes '?', and
// `exact`, when given, turns false.
std::string Utf8ToCodePage(const char* bytes, std::size_t length, bool* exact = nullptr);

// `text` from character set `from` into `to` (the C library's names); nothing when a character is
// no text of `from` or has no form in `to`.
std::optional<std::string> ConvertText(const char* from, const char* to, const std::string& text);

// Where the first byte sequence that is no character of the current code page starts, or nothing
// when every byte is text of it.
std::optional<std::size_t> FirstNonText(const char* bytes, std::size_t length);

}  // namespace korvo
