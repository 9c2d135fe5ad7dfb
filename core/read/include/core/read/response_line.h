// One line of a response file as the reader hands it on: what kind of line it is, and the parts
// of it that kind has. Everything that reads a response file works from these.
#pragma once

#include "core/catalog/header_words.h"
#include "core/read/check_rules.h"
#include "core/read/exception_comment.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The longest line a response file may have, line end not counted.
inline constexpr std::size_t kLongestLine = 4096;

enum class LineKind {
    Blank,             // nothing, or spaces only
    Comment,           // '*' first
    ExceptionComment,  // a comment that starts with the exception marker
    Assignment,        // KEYWORD = VALUE
    Malformed,         // a line no reader can take: see `fault`
};

// What a comment is to the tools that change a file: the title the writer puts on the first line,
// a keyword's range as the writer leaves a keyword without a value, or the user's own.
enum class CommentKind {
    Plain,
    Title,  // the first line, "* " and exactly an edition's long name
    Range,  // "*NAME = RANGE", NAME a keyword of the catalogue
};

// How a line ended.
enum class LineEnd { CrLf, LfAlone, None };

// Why a line is malformed, and where: the byte-level rules (byte-order-mark, not-text,
// line-length) and the syntax.
struct LineFault {
    CheckRule rule;
    std::size_t column;   // from 1, in bytes
    std::string message;  // in UTF-8
};

struct ResponseLine {
    std::size_t number = 0;  // from 1
    LineKind kind = LineKind::Blank;
    LineEnd end = LineEnd::CrLf;
    // The line's bytes, line end not included; empty for a line longer than kLongestLine, which
    // is not kept. Valid while the line is being handed on.
    std::string_view text;
    // A line longer than kLongestLine: its first kLongestLine bytes, to be shown, and its length.
    std::string_view start;
    std::size_t length = 0;

    // Assignment: the keyword, and the value as written (trailing spaces included), which
    // starts at `valueColumn` (from 1).
    std::string_view keyword;
    std::string_view value;
    std::size_t valueColumn = 0;

    // Assignment: the row of KeywordCatalog its keyword is, or the header word it is; neither
    // for an unknown keyword.
    std::optional<std::size_t> keywordRow;
    std::optional<HeaderWord> headerWord;

    // Comment: which kind; a title's edition (row of ProductCatalog); a range's keyword (row of
    // KeywordCatalog), and whether its range is the catalogue's, as the writer writes it.
    CommentKind commentKind = CommentKind::Plain;
    std::size_t titleEdition = 0;
    std::size_t rangeRow = 0;
    bool catalogueRange = false;

    ExceptionComment exception;  // ExceptionComment
    LineFault fault{};           // Malformed

    // Whether the line stands where an assignment does: the exception comments before it apply
    // to it, whether it is one or a line that failed to be one. Comments and blank lines, even
    // malformed ones, let the exceptions pass on to the next line.
    bool standsForAssignment = false;
};
