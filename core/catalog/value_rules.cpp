/*
 * Turns a keyword's value text into numbers and a range into display text. Both parsers demand
 * that the whole text be a number and answer nothing otherwise, which lets the range checks treat
 * unreadable and out-of-range input alike.
 */
#include "core/catalog/value_rules.h"

#include "core/base/text.h"
#include "core/resources/qv7resp.h"
#include "core/resources/string_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

bool IsMeasuredByMaxAgents(const KeywordEntry& entry)
{
    return entry.rangeRule == RangeRule::MinimumToMaxAgents || entry.rangeRule == RangeRule::MinusOneOrOneToMaxAgents;
}

// The catalogue ends at a null name. Without a MAXAGENTS row the answer is 0.
std::int64_t LargestMaxAgents()
{
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry) {
        if (std::strcmp(entry->name, "MAXAGENTS") == 0)
            return static_cast<std::int64_t>(entry->maximum);
    }
    return 0;
}

std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!IsAsciiDigit(text[i]))
            return std::nullopt;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Stopping here keeps the 64-bit sum from overflowing, however many digits follow.
        // 2147483648 itself must pass, since -2147483648 fits 32 bits; the test after the sign is
        // applied refuses the positive one.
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
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsAsciiDigit(text[i]); ++i)
            ++digits;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." and "-" do not.
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        std::size_t exponentDigits = 0;
        for (; i < text.size() && IsAsciiDigit(text[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    // The notation is checked above; strtod reads it in the C locale the tools run in.
    const std::string copy(text);
    const double number = std::strtod(copy.c_str(), nullptr);
    // An exponent such as 1e999 is well formed but overflows to infinity, so it is refused here.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::size_t RangeTextOf(const KeywordEntry& entry, char* buffer, std::size_t size)
{
    // The joining word the response file is written with, so that the two always read alike.
    const std::string orWord = StringText(IDS_OR, kOrWordSize);
    const int written = RangeText(entry, orWord.c_str(), buffer, size);
    // RangeText may report more than fitted, so the length is clipped to what the buffer holds.
    // The size must be at least 1, or size - 1 wraps round.
    std::size_t length = written < 0 ? 0 : std::min(static_cast<std::size_t>(written), size - 1);
    while (length > 0 && (buffer[length - 1] == '\r' || buffer[length - 1] == '\n'))
        buffer[--length] = '\0';
    return length;
}
