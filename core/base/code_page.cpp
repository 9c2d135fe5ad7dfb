/*
 * Answers questions about code pages from two constant tables, one keyed by number and one by the
 * start of a locale name. Lookups by number share FindCodePage, and each caller picks its own
 * fallback for a number it does not find. The environment is turned into a locale name, and that
 * into a number. Nothing is stored between calls, so their order does not matter.
 */
#include "core/base/code_page.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

struct CodePageRow {
    ULONG codePage;
    PCSZ charset;              // the C library's name for it
    LeadByteRanges leadBytes;
    DoubleByteExtension extension;
};

// Array elements left out are zero, and these zeros end the ranges for IsLeadByte.
constexpr CodePageRow kCodePages[] = {
    {437, "IBM437", {}, {}},
    {932, "CP932", {0x81, 0x9F, 0xE0, 0xFC}, {}},
    {949, "CP949", {0x81, 0xFE}, {}},
    {936, "CP936", {0x81, 0xFE}, {}},
    {950, "CP950", {0x81, 0xFE}, {"BIG5-HKSCS", 0xC6A1, 0xC7FC}},
};

// Which code page a locale's language and territory stand for; the first row that matches the
// start of the locale's name wins, and every other locale works in 437.
struct LocaleRow {
    PCSZ prefix;
    ULONG codePage;
};
// The longer zh_ rows must stand before "zh": "zh_TW.UTF-8" stops at 950, while "zh_CN" falls
// through to 936.
constexpr LocaleRow kLocales[] = {
    {"ja", 932}, {"ko", 949}, {"zh_TW", 950}, {"zh_HK", 950}, {"zh_MO", 950}, {"zh", 936},
};

const CodePageRow* FindCodePage(ULONG codePage)
{
    for (const CodePageRow& row : kCodePages) {
        if (row.codePage == codePage)
            return &row;
    }
    return nullptr;
}

}  // namespace

bool IsLeadByte(const LeadByteRanges& ranges, unsigned char byte)
{
    // For 932, 0xE5 lies in the second pair and is a lead byte; 0xA5 lies between the pairs and is
    // not.
    for (std::size_t i = 0; i + 1 < ranges.size() && ranges[i] != 0 && ranges[i + 1] != 0; i += 2) {
        if (ranges[i] <= byte && byte <= ranges[i + 1])
            return true;
    }
    return false;
}

bool IsKnownCodePage(ULONG codePage)
{
    return FindCodePage(codePage) != nullptr;
}

ULONG CodePageNamed(std::string_view text)
{
    for (const CodePageRow& row : kCodePages) {
        // Only the plain decimal form matches: "0932" and "CP932" both give 0.
        if (text == std::to_string(row.codePage))
            return row.codePage;
    }
    return 0;
}

ULONG CodePageForLocale(PCSZ localeName)
{
    if (localeName == nullptr)
        return 437;
    for (const LocaleRow& row : kLocales) {
        if (std::strncmp(localeName, row.prefix, std::strlen(row.prefix)) == 0)
            return row.codePage;
    }
    return 437;
}

ULONG CodePageOfEnvironment()
{
    // A variable that is set but empty is passed over; one set to "C" ends the search and gives
    // 437.
    for (PCSZ variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        PCSZ locale = std::getenv(variable);
        if (locale != nullptr && *locale != '\0')
            return CodePageForLocale(locale);
    }
    return CodePageForLocale(nullptr);
}

PCSZ CodePageCharset(ULONG codePage)
{
    const CodePageRow* row = FindCodePage(codePage);
    return row != nullptr ? row->charset : "IBM437";
}

LeadByteRanges LeadByteRangesOf(ULONG codePage)
{
    const CodePageRow* row = FindCodePage(codePage);
    return row != nullptr ? row->leadBytes : LeadByteRanges{};
}

DoubleByteExtension DoubleByteExtensionOf(ULONG codePage)
{
    const CodePageRow* row = FindCodePage(codePage);
    return row != nullptr ? row->extension : DoubleByteExtension{};
}
