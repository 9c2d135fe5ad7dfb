// The code pages response files are written in: their numbers, their character sets and their
// double-byte lead bytes. Plain lookups over one constant table; nothing here is "current".
#pragma once

#include "core/base/types.h"

#include <array>
#include <string_view>

// The double-byte lead bytes of a code page: (first, last) pairs, ending at the first pair that
// holds a zero. A single-byte code page has only zeros.
using LeadByteRanges = std::array<UCHAR, 12>;

// True when `byte` lies within one of the ranges.
bool IsLeadByte(const LeadByteRanges& ranges, unsigned char byte);

// True for 437, 932, 936, 949 and 950.
bool IsKnownCodePage(ULONG codePage);

// The code page a text such as "932" names; 0 for a text that names none of them.
ULONG CodePageNamed(std::string_view text);

// The code page of a locale name such as "ja_JP.UTF-8": 932 for Japanese, 949 for Korean, 936
// for simplified and 950 for traditional Chinese, 437 for every other and for none.
ULONG CodePageForLocale(PCSZ localeName);

// The code page of the first of LC_ALL, LC_CTYPE and LANG that is set and not empty.
ULONG CodePageOfEnvironment();

// The C library's name for the character set of `codePage`; that of 437 for an unknown one.
PCSZ CodePageCharset(ULONG codePage);

// The lead-byte ranges of `codePage`; all zeros for a single-byte or unknown one.
LeadByteRanges LeadByteRangesOf(ULONG codePage);

// Double-byte codes a code page holds that the C library's character set for it leaves in the
// private use area, and the character set that has their characters: code page 950's kana,
// Cyrillic and circled digits, 0xC6A1 to 0xC7FC. No charset: the code page has none.
struct DoubleByteExtension {
    PCSZ charset = nullptr;
    USHORT first = 0;
    USHORT last = 0;
};
DoubleByteExtension DoubleByteExtensionOf(ULONG codePage);
