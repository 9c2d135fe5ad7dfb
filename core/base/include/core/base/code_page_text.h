// Text of one code page and UTF-8, the encoding of the desktop, the file system and JSON.
#pragma once

#include "core/base/code_page.h"
#include "core/base/types.h"

#include <iconv.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// True when every byte is below 0x80: every code page we know writes ASCII as itself.
bool IsAscii(std::string_view bytes);

// `text` from character set `from` into `to` (the C library's names); nothing when a character is
// no text of `from`, has no form in `to`, or the C library knows no such conversion.
std::optional<std::string> ConvertText(PCSZ from, PCSZ to, std::string_view text);

// The conversions of one code page, opened once, on the first text outside ASCII (opening costs
// far more than a conversion, and ASCII needs none), and closed with the object. Whoever works in
// a code page holds one and hands it to what needs it.
class CodePageText {
public:
    explicit CodePageText(ULONG codePage);
    ~CodePageText();
    CodePageText(const CodePageText&) = delete;
    CodePageText& operator=(const CodePageText&) = delete;

    ULONG codePage() const { return codePage_; }
    const LeadByteRanges& leadBytes() const { return leadBytes_; }

    // The code page's bytes as UTF-8. A byte sequence that is no character of the code page
    // becomes '?', and `exact`, when given, turns false.
    std::string toUtf8(std::string_view bytes, bool* exact = nullptr) const;

    // UTF-8 in the code page. A character the code page cannot express becomes '?', and `exact`,
    // when given, turns false.
    std::string fromUtf8(std::string_view utf8, bool* exact = nullptr) const;

    // Where the first byte sequence that is no character of the code page starts; nothing when
    // every byte is text of it. Without the C library's tables for the code page, every byte
    // outside ASCII counts as no text, so that nothing unchecked passes for text.
    std::optional<std::size_t> firstNonText(std::string_view bytes) const;

private:
    iconv_t converterToUtf8() const;
    iconv_t converterFromUtf8() const;
    iconv_t extensionToUtf8() const;
    iconv_t extensionFromUtf8() const;
    bool inExtension(std::string_view twoBytes) const;

    ULONG codePage_;
    LeadByteRanges leadBytes_;
    DoubleByteExtension extension_;
    mutable std::optional<iconv_t> extensionToUtf8_;
    mutable std::optional<iconv_t> extensionFromUtf8_;
    mutable std::optional<iconv_t> toUtf8_;
    mutable std::optional<iconv_t> fromUtf8_;
};
