/*
 * Converts between byte offsets in UTF-8 text and positions counted in the units of a chosen
 * encoding. CharacterLength sets the step for the UTF-8 walks, so malformed bytes are measured
 * alike in both directions. LineTable scans the text once and keeps only offsets, two parallel
 * vectors with one entry per line; its lookups find the line there and leave the counting within
 * it to ByteOffsetOf or UnitsOf. Callers must pass the same text again on each lookup, since the
 * stored offsets mean nothing in another.
 */
#include "text_positions.h"

#include <algorithm>

namespace {

// The length of the UTF-8 sequence that starts with `byte`; 1 for a byte that starts none.
std::size_t SequenceLength(unsigned char byte)
{
    if (byte >= 0xF0 && byte <= 0xF4)
        return 4;
    if (byte >= 0xE0)
        return byte <= 0xEF ? 3 : 1;
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin overlong forms, so
    // all of these count as single bytes.
    if (byte >= 0xC2)
        return 2;
    return 1;
}

// The length of the character at `at`, no more than what is left of `text` and never splitting
// before a byte that is no continuation.
std::size_t CharacterLength(std::string_view text, std::size_t at)
{
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    std::size_t n = 1;
    while (n < length && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
        ++n;
    // A sequence cut short counts as one byte, not as the part that matched: in E2 82 41, n stops
    // at 2 of 3, so E2 and 82 are each stepped over alone.
    return n == length ? n : 1;
}

std::size_t UnitsOfCharacter(std::size_t length, PositionEncoding encoding)
{
    switch (encoding) {
    case PositionEncoding::Utf8:  return length;
    // Four-byte sequences encode code points above U+FFFF, which take a surrogate pair in UTF-16.
    case PositionEncoding::Utf16: return length == 4 ? 2 : 1;
    case PositionEncoding::Utf32: return 1;
    }
    return 1;
}

}  // namespace

const char* NameOf(PositionEncoding encoding)
{
    switch (encoding) {
    case PositionEncoding::Utf8:  return "utf-8";
    case PositionEncoding::Utf16: return "utf-16";
    case PositionEncoding::Utf32: return "utf-32";
    }
    return "utf-16";
}

std::optional<PositionEncoding> PositionEncodingNamed(std::string_view name)
{
    for (const PositionEncoding encoding : {PositionEncoding::Utf8, PositionEncoding::Utf16, PositionEncoding::Utf32}) {
        if (name == NameOf(encoding))
            return encoding;
    }
    return std::nullopt;
}

std::size_t UnitsOf(std::string_view utf8, PositionEncoding encoding)
{
    if (encoding == PositionEncoding::Utf8)
        return utf8.size();
    std::size_t units = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = CharacterLength(utf8, at);
        units += UnitsOfCharacter(length, encoding);
        at += length;
    }
    return units;
}

std::size_t ByteOffsetOf(std::string_view line, std::size_t units, PositionEncoding encoding)
{
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t length = CharacterLength(line, at);
        const std::size_t width = UnitsOfCharacter(length, encoding);
        // With UTF-16 and a four-byte character, units of 1 is less than the width 2, so the
        // offset stays at the character's start.
        if (units < width)
            break;  // within this character, or at its start
        units -= width;
        at += length;
    }
    return at;
}

std::size_t Utf8OffsetOfCharacter(std::string_view line, std::size_t characters)
{
    std::size_t at = 0;
    for (; characters > 0 && at < line.size(); --characters)
        at += CharacterLength(line, at);
    return at;
}

std::size_t CharactersBefore(std::string_view bytes, std::size_t offset, const LeadByteRanges& leadBytes)
{
    offset = std::min(offset, bytes.size());
    std::size_t characters = 0;
    for (std::size_t at = 0; at < offset; ++characters) {
        // A lead byte that ends the text has no second byte and counts alone.
        const std::size_t size = IsLeadByte(leadBytes, static_cast<unsigned char>(bytes[at])) && at + 1 < bytes.size() ? 2 : 1;
        // An offset inside a character is that character's.
        if (at + size > offset)
            break;
        at += size;
    }
    return characters;
}

LineTable::LineTable(std::string_view text)
{
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\n' && text[at] != '\r')
            continue;
        starts_.push_back(start);
        ends_.push_back(at);
        // Steps over the LF so that CR LF ends one line, not two.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        start = at + 1;
    }
    // The last line has no terminator, so it is added here; even an empty text has one line, which
    // keeps ends_.back() valid.
    starts_.push_back(start);
    ends_.push_back(text.size());
}

std::string_view LineTable::line(std::string_view text, std::size_t line) const
{
    if (line >= starts_.size())
        return {};
    return text.substr(starts_[line], ends_[line] - starts_[line]);
}

std::size_t LineTable::offsetOf(std::string_view text, TextPosition position, PositionEncoding encoding) const
{
    if (position.line >= starts_.size())
        return text.size();
    return starts_[position.line] + ByteOffsetOf(line(text, position.line), position.character, encoding);
}

TextPosition LineTable::positionOf(std::string_view text, std::size_t offset, PositionEncoding encoding) const
{
    const std::size_t line = static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
    // In that example offset 3 is cut to the line's end at 2, and an offset past the text to its
    // end.
    const std::size_t within = std::min(offset, ends_[line]) - starts_[line];
    return {line, UnitsOf(text.substr(starts_[line], within), encoding)};
}
