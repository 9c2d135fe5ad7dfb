// One line of a document read on its own, in the code page, for the requests about a position.
#pragma once

#include "core/base/code_page_text.h"
#include "core/read/response_line.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct TypedLine {
    LineKind kind = LineKind::Blank;
    std::string keyword;          // an assignment's, bytes of the code page
    std::string value;            // as written, trailing spaces included
    std::size_t valueOffset = 0;  // from 0, in bytes of the code page
};

// `inCodePage`, one line without its line end, as the reader types it.
TypedLine ReadLineAlone(std::string_view inCodePage, const CodePageText& codePage);

// The row of KeywordCatalog whose range comment `inCodePage` is ("*NAME   = RANGE", as the writer
// leaves a keyword without a value); nothing for any other line.
std::optional<std::size_t> RangeCommentKeyword(std::string_view inCodePage);

// The start of an assignment of `name` as the writer lays it out: the name padded, then "= ".
std::string AssignmentStart(std::string_view name);

// What a keyword is, for a person: its range, kind, editions and whether it is secret (Markdown).
std::string DescribeKeyword(std::size_t row);
