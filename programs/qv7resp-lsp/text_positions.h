// Positions in a document as the protocol counts them: a line, and a character offset within it
// in the units of the encoding agreed with the client (UTF-16 code units unless it offers
// another). The server holds documents as UTF-8 and counts in bytes of a code page when checking.
#pragma once

#include "core/base/code_page.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

enum class PositionEncoding { Utf8, Utf16, Utf32 };

// The protocol's name of the encoding: "utf-8", "utf-16", "utf-32".
const char* NameOf(PositionEncoding encoding);
std::optional<PositionEncoding> PositionEncodingNamed(std::string_view name);

struct TextPosition {
    std::size_t line = 0;       // from 0
    std::size_t character = 0;  // from 0, in units of the encoding
};

// Units of `encoding` that the UTF-8 text `utf8` spans. A byte that is no UTF-8 counts one unit.
std::size_t UnitsOf(std::string_view utf8, PositionEncoding encoding);

// The byte offset in `line` (UTF-8) that lies `units` units of `encoding` from its start: past
// the end, the line's end; within a character, the character's start.
std::size_t ByteOffsetOf(std::string_view line, std::size_t units, PositionEncoding encoding);

// The byte offset in the UTF-8 `line` of its character number `characters` (from 0), a code page's
// double-byte character counting one, as converting the line from the code page keeps them: the
// line's end past the last.
std::size_t Utf8OffsetOfCharacter(std::string_view line, std::size_t characters);

// The characters of the code page's `bytes` before byte `offset` (from 0): a lead byte and the byte
// after it count one; a character that `offset` falls inside is not before it.
std::size_t CharactersBefore(std::string_view bytes, std::size_t offset, const LeadByteRanges& leadBytes);

// Where each line of a UTF-8 text starts, as the protocol splits lines: at LF, CR LF and a CR alone.
class LineTable {
public:
    explicit LineTable(std::string_view text);

    std::size_t lineCount() const { return starts_.size(); }
    // Line `line` of `text` (the text the table was made from), line end not included; empty past
    // the last line.
    std::string_view line(std::string_view text, std::size_t line) const;
    // Where line `line` starts in the text; the text's end past the last line.
    std::size_t start(std::size_t line) const { return line < starts_.size() ? starts_[line] : ends_.back(); }
    // The byte offset in `text` of `position`, clamped to the line's end and to the text's end.
    std::size_t offsetOf(std::string_view text, TextPosition position, PositionEncoding encoding) const;
    // The position of byte `offset` of `text`; an offset within a line end lies at the line's end.
    TextPosition positionOf(std::string_view text, std::size_t offset, PositionEncoding encoding) const;

private:
    std::vector<std::size_t> starts_;  // of each line; and the byte after each line's content
    std::vector<std::size_t> ends_;
};
