// A table of values, one row a machine: CSV with a header row (RFC 4180) or a JSON array of
// objects, read row by row so that nothing the size of the table is ever held.
#pragma once

#include "core/base/code_page_text.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a row of the table gives: its non-empty cells, in the order of their columns. A cell
// that is empty, or null in JSON, gives nothing.
struct TableRow {
    std::size_t number = 0;  // 1 for the first row of values
    std::size_t line = 0;    // where it starts in the table
    std::size_t namesLine = 0;  // where its columns are named: the header row, or the row itself
    std::vector<std::pair<std::string, std::string>> cells;  // column, UTF-8 text
};

// Why the table cannot be read on: where, and what is wrong there.
struct TableError {
    std::size_t line = 0;  // 0 when no line can be named
    std::string message;
};

// The table's text as the tools read it: UTF-8, which every spreadsheet and JSON writes, or, for
// a CSV table that is not UTF-8, text of the code page the files are written in (a spreadsheet's
// "CSV" export on a system of that code page).
enum class TableText { Utf8, CodePage };

// The largest cell read: far more than any value takes, far less than a quote left open in a
// huge file would fill memory with.
inline constexpr std::size_t kLargestCell = 65536;
// The most fields a CSV row holds: far more than columns a table has.
inline constexpr std::size_t kMostFields = 65536;

// Reads every row of the table in `file`, from its start, handing each to `take`: JSON when its
// first byte other than white space (after a UTF-8 byte-order mark) is '[' or '{', else CSV.
// Answers the error that stopped the reading, if one did.
// `header`, when given, has a CSV table's column names first (a JSON table names its columns in
// each row).
using TableHeader = std::function<void(const std::vector<std::string>& columns, std::size_t line)>;
std::optional<TableError> ReadValueTable(std::FILE* file, TableText text, const CodePageText& codePage,
                                         const std::function<void(const TableRow&)>& take, const TableHeader& header = nullptr);

// True when `bytes`, fed in pieces, are UTF-8 throughout; a character cut between two pieces is
// judged once its end arrives.
class Utf8Validator {
public:
    void feed(const char* bytes, std::size_t size);
    // False when the bytes so far are not UTF-8, or end inside a character.
    bool valid() const { return valid_ && pending_ == 0; }

private:
    bool valid_ = true;
    int pending_ = 0;              // continuation bytes still to come
    unsigned char lowest_ = 0x80;  // the range the next continuation byte must be in, for
    unsigned char highest_ = 0xBF; // overlong forms and surrogates
};
