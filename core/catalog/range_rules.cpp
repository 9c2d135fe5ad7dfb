// Each range rule once: the text the response file states the range with, and the check of a
// value against it, side by side in one row.
#include "core/base/text.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/value_rules.h"

#include <array>
#include <cstdio>
#include <span>
#include <string_view>

namespace {

// The smallest positive speed a real range can name: the double nearest to ten to the power -10.
constexpr double kSmallestSpeed = 1e-10;
// ParseInteger reads nothing above this either, so a maximum at or beyond it leaves a range open
// upwards for every value that can be read.
constexpr std::int64_t kLargestInteger = 2147483647;

// Bounds are written as 32-bit integers, their fractions cut off.
long AsInteger(double bound)
{
    // The cast cuts towards zero, 9.7 to 9, and has a defined result only for a bound that LONG
    // can hold. The return type long is what %li expects.
    return static_cast<LONG>(bound);
}

unsigned long AsUnsigned(double bound)
{
    // Only a bound that fits ULONG once its fraction is dropped converts with a defined result, so
    // -1 must not reach this.
    return static_cast<ULONG>(bound);
}

// The words of the ranges that are a choice of words, as the range texts spell them.
constexpr std::string_view kOnOff[] = {"ON", "OFF"};
// ValueWords hands these arrays out as spans, which own nothing, so the arrays must stay at
// namespace scope and not move into a function as plain locals.
constexpr std::string_view kYesNo[] = {"YES", "NO"};
constexpr std::string_view kAccessOrRestart[] = {"ACCESS", "RESTART"};
constexpr std::string_view kCsRrOrUr[] = {"CS", "RR", "UR"};
constexpr std::string_view kExclusiveOrShare[] = {"EXCLUSIVE", "SHARE"};

// The comparison is exact: "on" and "ON " both fail against "ON".
bool IsOneOf(std::string_view value, std::span<const std::string_view> words)
{
    for (std::string_view word : words) {
        if (value == word)
            return true;
    }
    return false;
}

// Both ends belong to the range. Text that is no whole number, or that does not fit 32 bits, is
// outside every range, and so is any value when high is below low.
bool InRange(std::string_view text, std::int64_t low, std::int64_t high)
{
    const std::optional<std::int32_t> number = ParseInteger(text);
    return number && *number >= low && *number <= high;
}

// Same contract as InRange, with ParseReal's notation: "1e2" lies in 0 to 100, while text with
// anything left over after the number is refused.
bool InRealRange(std::string_view text, double low, double high)
{
    const std::optional<double> number = ParseReal(text);
    return number && *number >= low && *number <= high;
}

// Every item of a comma-separated list (spaces around the items allowed) passes `accepts`; an
// empty list or an empty item does not.
template <typename Accepts>
bool EveryListItem(std::string_view value, Accepts accepts)
{
    // For "1, 15" the first pass takes "1" and cuts the value to " 15"; the second finds no comma,
    // trims and ends. For "1," the cut leaves an empty value, whose empty item fails.
    for (;;) {
        const std::size_t comma = value.find(',');
        const std::string_view item = TrimSpaces(value.substr(0, comma));
        if (item.empty() || !accepts(item))
            return false;
        if (comma == std::string_view::npos)
            return true;
        value.remove_prefix(comma + 1);
    }
}

// The position in this array is also the protocol's bit number in IsProtocolList, so it may hold
// no more names than an unsigned has bits.
constexpr std::array<std::string_view, 5> kProtocols = {"APPC", "IPXSPX", "NETBIOS", "NPIPE", "TCPIP"};

bool IsProtocolList(std::string_view value)
{
    // One bit per protocol already named, so a repeat is refused: in "TCPIP,TCPIP" the first item
    // sets bit 4 and the second finds it set. The lambda must capture this by reference for the
    // bits to last from item to item.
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

// Exactly four digits in either letter case: "00fF" passes, while "FF" and "0x1F" do not.
bool IsHexWord(std::string_view value)
{
    if (value.size() != 4)
        return false;
    for (const char c : value) {
        if (!IsAsciiDigit(c) && !((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// States the range from the entry's own bounds. The joining word goes unused, since none of these
// texts offers alternatives; it is a parameter only to match the function pointer in RangeRuleRow.
int KindDefaultText(const KeywordEntry& entry, PCSZ, char* buffer, std::size_t size)
{
    switch (entry.valueKind) {
    case ValueKind::Integer:
        return std::snprintf(buffer, size, "%li - %li\r\n", AsInteger(entry.minimum), AsInteger(entry.maximum));
    case ValueKind::Real:
        return std::snprintf(buffer, size, "%g - %g\r\n", entry.minimum, entry.maximum);
    case ValueKind::Text:
        return std::snprintf(buffer, size, "char(%lu)\r\n", AsUnsigned(entry.maximum));
    }
    return std::snprintf(buffer, size, "\r\n");
}

bool IsInKindRange(const KeywordEntry& entry, std::string_view value, const ValueContext&)
{
    switch (entry.valueKind) {
    case ValueKind::Integer:
        // A maximum at or above the largest integer is clamped before the cast, because converting
        // a double too large for 64 bits has no defined result. A maximum of 4294967295 thus
        // checks as 2147483647.
        return InRange(value, static_cast<std::int64_t>(entry.minimum),
                       entry.maximum >= static_cast<double>(kLargestInteger) ? kLargestInteger : static_cast<std::int64_t>(entry.maximum));
    case ValueKind::Real:
        return InRealRange(value, entry.minimum, entry.maximum);
    case ValueKind::Text:
        // Nothing is left to check here: IsValueInRange has already compared the text's length
        // with the maximum.
        return true;
    }
    return false;
}

using Entry = const KeywordEntry&;
using Context = const ValueContext&;

// Both members are plain function pointers, so the lambdas in the table can capture nothing; all
// they need must come through the parameters. The text function returns what snprintf returns.
struct RangeRuleRow {
    RangeRule rule;
    int (*text)(Entry entry, PCSZ orWord, char* buffer, std::size_t size);
    bool (*accepts)(Entry entry, std::string_view value, Context context);
};

// In the order of RangeRule, so that a rule's row is found by its value.
constexpr RangeRuleRow kRangeRules[] = {
    {RangeRule::KindDefault, KindDefaultText, IsInKindRange},
    {RangeRule::SystemOrLevels,
     [](Entry, PCSZ o, char* b, std::size_t n) { return std::snprintf(b, n, "SYSTEM %s 200 - 231 %s 300 - 331 %s 400 - 431\r\n", o, o, o); },
     [](Entry, std::string_view v, Context) { return v == "SYSTEM" || InRange(v, 200, 231) || InRange(v, 300, 331) || InRange(v, 400, 431); }},
    {RangeRule::MinusOneOrRealRange,
     [](Entry e, PCSZ o, char* b, std::size_t n) { return std::snprintf(b, n, "-1 %s %g - %g\r\n", o, kSmallestSpeed, e.maximum); },
     [](Entry e, std::string_view v, Context) { return v == "-1" || InRealRange(v, kSmallestSpeed, e.maximum); }},
    {RangeRule::OnOff,
     [](Entry, PCSZ o, char* b, std::size_t n) { return std::snprintf(b, n, "ON %s OFF\r\n", o); },
     [](Entry, std::string_view v, Context) { return IsOneOf(v, kOnOff); }},
    {RangeRule::YesNo,
     [](Entry, PCSZ o, char* b, std::size_t n) { return std::snprintf(b, n, "YES %s NO\r\n", o); },
     [](Entry, std::string_view v, Context) { return IsOneOf(v, kYesNo); }},
    {RangeRule::AccessOrRestart,
     [](Entry, PCSZ o, char* b, std::size_t n) { return std::snprintf(b, n, "ACCESS %s RESTART\r\n", o); },
     [](Entry, std::string_view v, Context) { return IsOneOf(v, kAccessOrRestart); }},
    {RangeRule::HexWord,
     [](Entry, PCSZ, char* b, std::size_t n) { return std::snprintf(b, n, "0000 - FFFF\r\n"); },
     [](Entry, std::string_view v, Context) { return IsHexWord(v); }},
    {RangeRule::MinusOneOrOneToMaxAgents,
     [](Entry, PCSZ, char* b, std::size_t n) { return std::snprintf(b, n, "-1, %li - MAXAGENTS\r\n", 1L); },
     [](Entry, std::string_view v, Context c) { return v == "-1" || InRange(v, 1, c.maxAgents); }},
    {RangeRule::MinimumToMaxAgents,
     [](Entry e, PCSZ, char* b, std::size_t n) { return std::snprintf(b, n, "%li - MAXAGENTS\r\n", AsInteger(e.minimum)); },
     [](Entry e, std::string_view v, Context c) { return InRange(v, static_cast<std::int64_t>(e.minimum), c.maxAgents); }},
    {RangeRule::AtLeastMinimum,
     [](Entry e, PCSZ, char* b, std::size_t n) { return std::snprintf(b, n, ">= %li\r\n", AsInteger(e.minimum)); },
     [](Entry e, std::string_view v, Context) { return InRange(v, static_cast<std::int64_t>(e.minimum), kLargestInteger); }},
    {RangeRule::ProtocolList,
     [](Entry, PCSZ, char* b, std::size_t n) { return std::snprintf(b, n, "APPC, IPXSPX, NETBIOS, NPIPE, TCPIP\r\n"); },
     [](Entry, std::string_view v, Context) { return IsProtocolList(v); }},
    {RangeRule::NumberList0To15,
     [](Entry, PCSZ, char* b, std::size_t n) { return std::snprintf(b, n, "%i, %i, ..., %i\r\n", 0, 1, 15); },
     [](Entry, std::string_view v, Context) { return EveryListItem(v, [](std::string_view i) { return InRange(i, 0, 15); }); }},
    {RangeRule::RepeatedRange1To10,
     [](Entry, PCSZ, char* b, std::size_t n) { return std::snprintf(b, n, "%i - %i, %i - %i, ...\r\n", 1, 10, 1, 10); },
     [](Entry, std::string_view v, Context) { return EveryListItem(v, [](std::string_view i) { return InRange(i, 1, 10); }); }},
    {RangeRule::RepeatedRange1To99,
     [](Entry, PCSZ, char* b, std::size_t n) { return std::snprintf(b, n, "%i - %i, %i - %i, ...\r\n", 1, 99, 1, 99); },
     [](Entry, std::string_view v, Context) { return EveryListItem(v, [](std::string_view i) { return InRange(i, 1, 99); }); }},
    {RangeRule::RepeatedRange5To254,
     [](Entry, PCSZ, char* b, std::size_t n) { return std::snprintf(b, n, "%i - %i, %i - %i, ...\r\n", 5, 254, 5, 254); },
     [](Entry, std::string_view v, Context) { return EveryListItem(v, [](std::string_view i) { return InRange(i, 5, 254); }); }},
    {RangeRule::CsRrOrUr,
     [](Entry, PCSZ o, char* b, std::size_t n) { return std::snprintf(b, n, "CS, RR, %s UR\r\n", o); },
     [](Entry, std::string_view v, Context) { return IsOneOf(v, kCsRrOrUr); }},
    {RangeRule::ExclusiveOrShare,
     [](Entry, PCSZ o, char* b, std::size_t n) { return std::snprintf(b, n, "EXCLUSIVE %s SHARE\r\n", o); },
     [](Entry, std::string_view v, Context) { return IsOneOf(v, kExclusiveOrShare); }},
};

// Runs at compile time and compares each row's own rule with its position, because RowOf indexes
// the table without looking at that field.
constexpr bool RowsFollowTheRules()
{
    for (std::size_t i = 0; i < std::size(kRangeRules); ++i) {
        if (static_cast<std::size_t>(kRangeRules[i].rule) != i)
            return false;
    }
    return true;
}
// The size test catches a table that stops short, which the loop alone would accept. It counts on
// ExclusiveOrShare being the last enumerator, so a rule added after that one needs this line
// changed too.
static_assert(RowsFollowTheRules() && std::size(kRangeRules) == static_cast<std::size_t>(RangeRule::ExclusiveOrShare) + 1,
              "one row per range rule, in the order of RangeRule");

// A value outside the table gives a null pointer, which both callers test before use. A negative
// one becomes a huge index in the cast and is caught by the same comparison.
const RangeRuleRow* RowOf(RangeRule rule)
{
    const auto index = static_cast<std::size_t>(rule);
    return index < std::size(kRangeRules) ? &kRangeRules[index] : nullptr;
}

}  // namespace

// Returns the length the whole text needs, line end included, even when the buffer was too small
// and the text was cut; a negative result means formatting failed. A caller must clip it before
// using it as an index, as RangeTextOf does.
int RangeText(const KeywordEntry& entry, PCSZ orWord, char* buffer, std::size_t size)
{
    const RangeRuleRow* row = RowOf(entry.rangeRule);
    return row != nullptr ? row->text(entry, orWord, buffer, size) : std::snprintf(buffer, size, "\r\n");
}

// Without lead bytes each byte is a character. Otherwise a lead byte takes the next byte with it:
// a letter followed by a lead and trail byte counts 2. A lead byte at the very end has no partner
// and counts as one, which keeps the walk inside the text.
std::size_t CharacterCount(std::string_view text, const LeadByteRanges* leadBytes)
{
    if (leadBytes == nullptr)
        return text.size();
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters)
        at += IsLeadByte(*leadBytes, static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
    return characters;
}

// The length limit holds for a text keyword whatever its range rule, so it comes before the row's
// own check. A rule without a row accepts nothing.
bool IsValueInRange(const KeywordEntry& entry, std::string_view value, const ValueContext& context)
{
    // The catalogue bounds a text's length in characters: a double-byte character is one.
    if (entry.valueKind == ValueKind::Text && CharacterCount(value, context.leadBytes) > static_cast<std::size_t>(entry.maximum))
        return false;
    const RangeRuleRow* row = RowOf(entry.rangeRule);
    return row != nullptr && row->accepts(entry, value, context);
}

// Explains a refusal that the range text leaves unclear: ">= 1" does not say why 2147483648 fails,
// so that value gets " (at most 2147483647)". The answer is empty in all other cases.
std::string UnstatedBound(const KeywordEntry& entry, std::string_view value)
{
    // With MAXAGENTS taken as the largest integer, the ranges that end at it count as open upwards
    // as well.
    const std::optional<IntegerBounds> bounds = IntegerBoundsOf(entry, {kLargestInteger});
    const std::string_view digits = !value.empty() && value[0] == '+' ? value.substr(1) : value;
    const bool wholeNumber = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    // Once the value is known to be digits after an optional plus, ParseInteger can fail only
    // because the number is too large. A minus sign is not a digit, so negative values never get
    // the note.
    if (!bounds || bounds->high != kLargestInteger || !wholeNumber || ParseInteger(value))
        return {};
    return " (at most " + std::to_string(kLargestInteger) + ")";
}

// An empty span means the rule is not a plain choice of words. A word added to one of these arrays
// also widens the check, but the range text in the table must be changed by hand.
std::span<const std::string_view> ValueWords(const KeywordEntry& entry)
{
    switch (entry.rangeRule) {
    case RangeRule::OnOff: return kOnOff;
    case RangeRule::YesNo: return kYesNo;
    case RangeRule::AccessOrRestart: return kAccessOrRestart;
    case RangeRule::CsRrOrUr: return kCsRrOrUr;
    case RangeRule::ExclusiveOrShare: return kExclusiveOrShare;
    default: return {};
    }
}

// Only the protocol list has named items; the number lists answer an empty span, as do rules that
// are no list.
std::span<const std::string_view> ListItems(const KeywordEntry& entry)
{
    if (entry.rangeRule == RangeRule::ProtocolList)
        return kProtocols;
    return {};
}

// Gives the outer ends of a rule that a single whole-number interval can describe. It is not the
// check itself: for MinusOneOrOneToMaxAgents, 0 lies between the ends, yet IsValueInRange refuses
// it.
std::optional<IntegerBounds> IntegerBoundsOf(const KeywordEntry& entry, const ValueContext& context)
{
    const auto minimum = static_cast<std::int64_t>(entry.minimum);
    switch (entry.rangeRule) {
    case RangeRule::KindDefault:
        if (entry.valueKind != ValueKind::Integer)
            return std::nullopt;
        return IntegerBounds{minimum, entry.maximum >= static_cast<double>(kLargestInteger) ? kLargestInteger : static_cast<std::int64_t>(entry.maximum)};
    case RangeRule::MinusOneOrOneToMaxAgents: return IntegerBounds{-1, context.maxAgents};
    case RangeRule::MinimumToMaxAgents: return IntegerBounds{minimum, context.maxAgents};
    case RangeRule::AtLeastMinimum: return IntegerBounds{minimum, kLargestInteger};
    // SystemOrLevels ends up here because its three separate intervals and a word have no single
    // pair of ends.
    default: return std::nullopt;
    }
}
