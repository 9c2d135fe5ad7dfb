/*
 * Writes a keyword's permitted range as one line of text ending in CR LF. RangeText picks the
 * wording by the entry's range rule, and the default rule falls through to a text chosen by value
 * kind. Each result is snprintf's own: the length the whole text needs, which can exceed the
 * buffer, or a negative number on failure.
 */
#include "catalog/keyword_catalog.h"

#include <cstdio>

namespace {

// The smallest positive speed a real range can name: the double nearest to ten to the power -10.
constexpr double kSmallestSpeed = 1e-10;

// Bounds are written as 32-bit integers, their fractions cut off.
long AsInteger(double bound)
{
    // The cast cuts toward zero, so 2.9 becomes 2 and -2.9 becomes -2. The bound must fit the type
    // once cut.
    return static_cast<LONG>(bound);
}

unsigned long AsUnsigned(double bound)
{
    return static_cast<ULONG>(bound);
}

int KindDefaultText(const KeywordEntry& entry, char* buffer, std::size_t size)
{
    switch (entry.valueKind) {
    case ValueKind::Integer:
        return std::snprintf(buffer, size, "%li - %li\r\n", AsInteger(entry.minimum), AsInteger(entry.maximum));
    case ValueKind::Real:
        // %g keeps six significant digits and drops trailing zeros, so 0.50 is written as 0.5.
        return std::snprintf(buffer, size, "%g - %g\r\n", entry.minimum, entry.maximum);
    case ValueKind::Text:
        return std::snprintf(buffer, size, "char(%lu)\r\n", AsUnsigned(entry.maximum));
    }
    // Reached only when the kind is none of the listed values; the line is then empty but still
    // ended.
    return std::snprintf(buffer, size, "\r\n");
}

}  // namespace

bool AppliesToEdition(const KeywordEntry& entry, ULONG keywordBit)
{
    // One shared bit is enough: a mask of 6 applies to bit 2 or bit 4, but not to bit 1. A
    // keywordBit of 0 matches no entry.
    return (static_cast<ULONG>(entry.editionMask) & keywordBit) != 0;
}

int RangeText(const KeywordEntry& entry, PCSZ orWord, char* buffer, std::size_t size)
{
    switch (entry.rangeRule) {
    case RangeRule::KindDefault:
        return KindDefaultText(entry, buffer, size);
    case RangeRule::SystemOrLevels:
        return std::snprintf(buffer, size, "SYSTEM %s 200 - 231 %s 300 - 331 %s 400 - 431\r\n", orWord, orWord, orWord);
    case RangeRule::MinusOneOrRealRange:
        // The lower bound is the constant, not entry.minimum. With a maximum of 100 and the word
        // "or" this gives "-1 or 1e-10 - 100".
        return std::snprintf(buffer, size, "-1 %s %g - %g\r\n", orWord, kSmallestSpeed, entry.maximum);
    case RangeRule::OnOff:
        return std::snprintf(buffer, size, "ON %s OFF\r\n", orWord);
    case RangeRule::YesNo:
        return std::snprintf(buffer, size, "YES %s NO\r\n", orWord);
    case RangeRule::AccessOrRestart:
        return std::snprintf(buffer, size, "ACCESS %s RESTART\r\n", orWord);
    case RangeRule::HexWord:
        return std::snprintf(buffer, size, "0000 - FFFF\r\n");
    case RangeRule::MinusOneOrOneToMaxAgents:
        // The lower bound is fixed at 1 here, while the next rule takes it from the entry.
        return std::snprintf(buffer, size, "-1, %li - MAXAGENTS\r\n", 1L);
    case RangeRule::MinimumToMaxAgents:
        return std::snprintf(buffer, size, "%li - MAXAGENTS\r\n", AsInteger(entry.minimum));
    case RangeRule::AtLeastMinimum:
        return std::snprintf(buffer, size, ">= %li\r\n", AsInteger(entry.minimum));
    case RangeRule::ProtocolList:
        return std::snprintf(buffer, size, "APPC, IPXSPX, NETBIOS, NPIPE, TCPIP\r\n");
    case RangeRule::NumberList0To15:
        return std::snprintf(buffer, size, "%i, %i, ..., %i\r\n", 0, 1, 15);
    case RangeRule::RepeatedRange1To10:
        return std::snprintf(buffer, size, "%i - %i, %i - %i, ...\r\n", 1, 10, 1, 10);
    case RangeRule::RepeatedRange1To99:
        return std::snprintf(buffer, size, "%i - %i, %i - %i, ...\r\n", 1, 99, 1, 99);
    case RangeRule::RepeatedRange5To254:
        return std::snprintf(buffer, size, "%i - %i, %i - %i, ...\r\n", 5, 254, 5, 254);
    case RangeRule::CsRrOrUr:
        return std::snprintf(buffer, size, "CS, RR, %s UR\r\n", orWord);
    case RangeRule::ExclusiveOrShare:
        return std::snprintf(buffer, size, "EXCLUSIVE %s SHARE\r\n", orWord);
    }
    return std::snprintf(buffer, size, "\r\n");
}
