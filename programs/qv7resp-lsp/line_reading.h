// What the requests about a line share: its range comment, the layout of an assignment, and the
// description of a keyword.
#pragma once

#include "core/read/response_line.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The row of KeywordCatalog whose range comment `line` is ("*NAME   = RANGE", as the writer
// leaves a keyword without a value), as the reader typed it; nothing for any other line.
std::optional<std::size_t> RangeCommentKeyword(const ResponseLine& line);

// What a keyword is, for a person: its range, kind, editions and whether it is secret (Markdown).
std::string DescribeKeyword(std::size_t row);
