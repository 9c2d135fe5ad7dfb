// Whether a value may be given to a configuration keyword: the range rule behind each keyword's
// range text, as a check.
#pragma once

#include "core/base/code_page.h"
#include "core/catalog/keyword_catalog.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What a value is measured against: the keywords whose range ends at MAXAGENTS, against the
// file's MAXAGENTS; texts, in characters of the file's code page.
struct ValueContext {
    std::int64_t maxAgents;                      // the file's own MAXAGENTS, or the largest it may be
    const LeadByteRanges* leadBytes = nullptr;   // the code page's lead bytes; null: one byte, one
                                                 // character
};

// The characters of `text` in a code page with lead bytes `leadBytes` (null: one byte each): a
// lead byte and the byte after it count one.
std::size_t CharacterCount(std::string_view text, const LeadByteRanges* leadBytes);

// True for the keywords whose range ends at MAXAGENTS.
bool IsMeasuredByMaxAgents(const KeywordEntry& entry);

// The largest value MAXAGENTS may take, from its catalogue row.
std::int64_t LargestMaxAgents();

// True when `value`, bytes of the file's code page with no trailing spaces, is in the keyword's
// range: 32-bit integers; finite reals in C's decimal notation; texts up to their length in
// characters; the word lists as the range text spells them; comma-separated lists.
bool IsValueInRange(const KeywordEntry& entry, std::string_view value, const ValueContext& context);

// What a range's text leaves unsaid of why `value` is out of it: " (at most 2147483647)" for a
// whole number past the largest integer where the range states no upper bound; else nothing.
std::string UnstatedBound(const KeywordEntry& entry, std::string_view value);

// A 32-bit integer written as an optional sign and decimal digits, nothing else.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// A finite real written in C's decimal notation: an optional sign, digits with an optional
// point, and an optional exponent; no hexadecimal, infinity or NaN.
std::optional<double> ParseReal(std::string_view text);

// The keyword's range text as the response file writes it, joined by "or", without its line end.
std::size_t RangeTextOf(const KeywordEntry& entry, char* buffer, std::size_t size);

// The words a keyword's value is chosen from, in the range text's order; empty when its range is
// no choice of words.
std::span<const std::string_view> ValueWords(const KeywordEntry& entry);

// The items a keyword's comma-separated list is made of, each at most once; empty when its value
// is no list.
std::span<const std::string_view> ListItems(const KeywordEntry& entry);

// The smallest and largest value of a keyword whose value is one integer (its range may leave
// gaps, as -1 or 1 - MAXAGENTS does); nothing for any other range.
struct IntegerBounds {
    std::int64_t low;
    std::int64_t high;
};
std::optional<IntegerBounds> IntegerBoundsOf(const KeywordEntry& entry, const ValueContext& context);
