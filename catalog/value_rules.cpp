/*
 * Decides whether a typed value obeys a keyword's catalog range, and gives that range as text.
 * IsValueInRange checks the length of text values, then lets the range rule choose the test: an
 * exact word, a parsed number between bounds, or a comma-separated list whose items are tested one
 * by one. ParseInteger and ParseReal accept a string only as a whole and return nothing otherwise,
 * which the range tests treat as out of range. Two rules take their upper bound from the caller's
 * ValueContext instead of the entry.
 */
#include "catalog/value_rules.h"

#include "korvo/resources.h"
#include "resources/qv7resp.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::string_view kSpaces = " ";

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kSpaces);
    if (first == std::string_view::npos)
        return {};
    // For " TCPIP " the first kept index is 1 and the last is 5, so 5 characters remain. Only
    // spaces are cut; a tab stays.
    return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> words)
{
    for (std::string_view word : words) {
        // The comparison is exact and minds case: "on" does not match "ON".
        if (value == word)
            return true;
    }
    return false;
}

bool InRange(std::string_view text, std::int64_t low, std::int64_t high)
{
    // Text that is no 32-bit integer is out of range whatever the bounds. The bounds are 64-bit,
    // so a larger limit still compares correctly.
    const std::optional<std::int32_t> number = ParseInteger(text);
    return number && *number >= low && *number <= high;
}

// Every item of a comma-separated list (spaces around the items allowed) passes `accepts`; an
// empty list or an empty item does not.
template <typename Accepts>
bool EveryListItem(std::string_view value, Accepts accepts)
{
    for (;;) {
        const std::size_t comma = value.find(',');
        // Without a comma the position is npos, and substr then takes all that is left.
        const std::string_view item = Trim(value.substr(0, comma));
        if (item.empty() || !accepts(item))
            return false;
        if (comma == std::string_view::npos)
            return true;
        // After "1," nothing is left, so the next pass finds an empty item and refuses the list.
        value.remove_prefix(comma + 1);
    }
}

bool IsProtocolList(std::string_view value)
{
    constexpr std::array<std::string_view, 5> kProtocols = {"APPC", "IPXSPX", "NETBIOS", "NPIPE", "TCPIP"};
    // One bit for each protocol already met. The predicate is passed by value but holds this by
    // reference, so the marks last through the whole list. In "TCPIP, APPC, TCPIP" the third item
    // finds its bit set and the value is refused; order does not matter.
    unsigned seen = 0;
    return EveryListItem(value, [&](std::string_view item) {
        for (std::size_t i = 0; i < kProtocols.size(); ++i) {
            if (item == kProtocols[i]) {
                const bool first = (seen & (1u << i)) == 0;
                seen |= 1u << i;
                return first;
            }
        }
        return false;
    });
}

bool IsHexWord(std::string_view value)
{
    // Leading zeros are required: "00FF" passes and "FF" does not.
    if (value.size() != 4)
        return false;
    for (const char c : value) {
        if (!IsDigit(c) && !((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool IsInKindRange(const KeywordEntry& entry, std::string_view value)
{
    switch (entry.valueKind) {
    case ValueKind::Integer:
        // A maximum at or above 2147483647 is held to that number before any cast, so a huge
        // double is never converted to an integer.
        return InRange(value, static_cast<std::int64_t>(entry.minimum),
                       entry.maximum >= 2147483647.0 ? 2147483647 : static_cast<std::int64_t>(entry.maximum));
    case ValueKind::Real: {
        const std::optional<double> number = ParseReal(value);
        return number && *number >= entry.minimum && *number <= entry.maximum;
    }
    case ValueKind::Text:
        // Length is the only limit on plain text, and IsValueInRange has checked it before coming
        // here.
        return true;
    }
    return false;
}

}  // namespace

bool IsMeasuredByMaxAgents(const KeywordEntry& entry)
{
    // These must remain the same rules that read context.maxAgents in IsValueInRange.
    return entry.rangeRule == RangeRule::MinimumToMaxAgents || entry.rangeRule == RangeRule::MinusOneOrOneToMaxAgents;
}

std::int64_t LargestMaxAgents()
{
    // The catalog ends at the entry whose name is null. When no entry matches, the result is 0.
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry) {
        if (std::strcmp(entry->name, "MAXAGENTS") == 0)
            return static_cast<std::int64_t>(entry->maximum);
    }
    return 0;
}

std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    // Skips one sign at most. An empty string or a sign alone then leaves nothing to read and is
    // refused.
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return std::nullopt;
        magnitude = magnitude * 10 + (text[i] - '0');
        // The limit is one above the largest positive value so that "-2147483648" gets through;
        // the same digits without the minus are refused after the loop. Testing at every digit
        // also keeps the sum from overflowing, however long the text.
        if (magnitude > 2147483648LL)
            return std::nullopt;
    }
    const std::int64_t number = text[0] == '-' ? -magnitude : magnitude;
    if (number > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

std::optional<double> ParseReal(std::string_view text)
{
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            ++digits;
    }
    // A digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        std::size_t exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0)
            return std::nullopt;
    }
    // Whatever follows the number refuses it, so "1.5x" and "1 " fail.
    if (i != text.size())
        return std::nullopt;
    // The notation is checked above; strtod reads it in the C locale the tools run in.
    const std::string copy(text);
    errno = 0;
    const double number = std::strtod(copy.c_str(), nullptr);
    // "1e999" is well formed but overflows to infinity, and is refused here.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

bool IsValueInRange(const KeywordEntry& entry, std::string_view value, const ValueContext& context)
{
    // Applies to text values under every range rule, not only the default. With a maximum of 8, 8
    // bytes pass and 9 do not.
    if (entry.valueKind == ValueKind::Text && value.size() > static_cast<std::size_t>(entry.maximum))
        return false;
    switch (entry.rangeRule) {
    case RangeRule::KindDefault:
        return IsInKindRange(entry, value);
    case RangeRule::SystemOrLevels:
        // Three separate bands: 231 passes, 232 does not.
        return value == "SYSTEM" || InRange(value, 200, 231) || InRange(value, 300, 331) || InRange(value, 400, 431);
    case RangeRule::MinusOneOrRealRange: {
        if (value == "-1")
            return true;
        const std::optional<double> number = ParseReal(value);
        // The lower bound must equal the kSmallestSpeed that RangeText prints. Only the exact text
        // "-1" passes above: "-1.0" is parsed here and falls below the bound.
        return number && *number >= 1e-10 && *number <= entry.maximum;
    }
    case RangeRule::OnOff: return IsOneOf(value, {"ON", "OFF"});
    case RangeRule::YesNo: return IsOneOf(value, {"YES", "NO"});
    case RangeRule::AccessOrRestart: return IsOneOf(value, {"ACCESS", "RESTART"});
    case RangeRule::CsRrOrUr: return IsOneOf(value, {"CS", "RR", "UR"});
    case RangeRule::ExclusiveOrShare: return IsOneOf(value, {"EXCLUSIVE", "SHARE"});
    case RangeRule::HexWord: return IsHexWord(value);
    // With maxAgents at 200 this takes -1 and 1 to 200, but not 0.
    case RangeRule::MinusOneOrOneToMaxAgents: return value == "-1" || InRange(value, 1, context.maxAgents);
    case RangeRule::MinimumToMaxAgents: return InRange(value, static_cast<std::int64_t>(entry.minimum), context.maxAgents);
    case RangeRule::AtLeastMinimum: return InRange(value, static_cast<std::int64_t>(entry.minimum), 2147483647);
    case RangeRule::ProtocolList: return IsProtocolList(value);
    // Unlike the protocol list, the number lists allow repeats: "5, 5" passes.
    case RangeRule::NumberList0To15: return EveryListItem(value, [](std::string_view item) { return InRange(item, 0, 15); });
    case RangeRule::RepeatedRange1To10: return EveryListItem(value, [](std::string_view item) { return InRange(item, 1, 10); });
    case RangeRule::RepeatedRange1To99: return EveryListItem(value, [](std::string_view item) { return InRange(item, 1, 99); });
    case RangeRule::RepeatedRange5To254: return EveryListItem(value, [](std::string_view item) { return InRange(item, 5, 254); });
    }
    // Reached only for a rule outside the listed values, which accepts nothing.
    return false;
}

std::size_t RangeTextOf(const KeywordEntry& entry, char* buffer, std::size_t size)
{
    // The joining word the response file is written with, so that the two always read alike.
    char orWord[16];
    WinLoadString(NULLHANDLE, NULLHANDLE, IDS_OR, sizeof orWord, orWord);
    const int written = RangeText(entry, orWord, buffer, size);
    // snprintf returns the length the full text needs, so a cut text is counted as the size - 1
    // characters the buffer holds. The size must be at least 1, since size - 1 would wrap round at
    // 0.
    std::size_t length = written < 0 ? 0 : std::min(static_cast<std::size_t>(written), size - 1);
    // Takes off the line end RangeText adds: "0 - 15" with CR LF goes from 8 characters to 6.
    while (length > 0 && (buffer[length - 1] == '\r' || buffer[length - 1] == '\n'))
        buffer[--length] = '\0';
    return length;
}
