#include "core/read/response_reader.h"

#include "core/base/text.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/product_catalog.h"
#include "core/catalog/value_rules.h"
#include "core/rules/text_rules.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kByteOrderMarks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

void MakeMalformed(ResponseLine& line, CheckRule rule, std::size_t column, std::string message)
{
    line.kind = LineKind::Malformed;
    line.fault = {rule, column, std::move(message)};
}

// Whether `c` may stand in a keyword's name: the catalogue spells them in capitals, digits and '_'.
bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// What a plain comment is to the tools that change a file: the title, a keyword's range, or the
// user's own.
void TypeComment(ResponseLine& line)
{
    const std::string_view text = line.text;
    if (line.number == 1) {
        const std::string_view named = TrimTrailingSpaces(text.substr(std::min(text.find_first_not_of("* "), text.size())));
        for (ULONG row = 0; ProductCatalog[row].longNameId != 0; ++row) {
            if (named == EditionLongName(row)) {
                line.commentKind = CommentKind::Title;
                line.titleEdition = row;
                return;
            }
        }
    }
    // The name, then spaces and '='. A comment's first word is seldom one: the look stops at the
    // first character no keyword's name has, and most comments are passed over without a search.
    constexpr std::size_t kLongestName = 32;
    std::size_t nameStart = 1;
    while (nameStart < text.size() && text[nameStart] == ' ')
        ++nameStart;
    std::size_t nameEnd = nameStart;
    while (nameEnd < text.size() && nameEnd - nameStart <= kLongestName && IsNameCharacter(text[nameEnd]))
        ++nameEnd;
    std::size_t equals = nameEnd;
    while (equals < text.size() && text[equals] == ' ')
        ++equals;
    if (nameEnd == nameStart || nameEnd - nameStart > kLongestName || equals == text.size() || text[equals] != '=')
        return;
    const std::optional<std::size_t> row = FindKeyword(std::string(text.substr(nameStart, nameEnd - nameStart)));
    if (!row)
        return;
    line.commentKind = CommentKind::Range;
    line.rangeRow = *row;
    char range[kRangeTextSize];
    RangeTextOf(KeywordCatalog[*row], range, sizeof range);
    line.catalogueRange = TrimSpaces(text.substr(equals + 1)) == range;
}

// Types a line that is kept whole (not over-long).
void TypeText(ResponseLine& line, const CodePageText& codePage)
{
    const std::string_view text = line.text;
    if (line.number == 1) {
        for (const std::string_view mark : kByteOrderMarks) {
            if (text.substr(0, mark.size()) == mark)
                return MakeMalformed(line, CheckRule::ByteOrderMark, 1, "the file starts with a byte-order mark; a response file has none");
        }
    }
    line.standsForAssignment = !IsBlank(text) && text[0] != '*';
    if (const std::optional<TextFault> fault = FindTextFault(text, codePage))
        return MakeMalformed(line, CheckRule::NotText, fault->offset + 1, fault->description);
    if (IsBlank(text)) {
        line.kind = LineKind::Blank;
        return;
    }
    if (text[0] == '*') {
        std::optional<ExceptionComment> exception = ReadExceptionComment(text);
        line.kind = exception ? LineKind::ExceptionComment : LineKind::Comment;
        if (exception)
            line.exception = std::move(*exception);
        else
            TypeComment(line);
        return;
    }
    const std::size_t equals = text.find('=');
    const std::string_view keyword = equals == std::string_view::npos ? std::string_view() : TrimTrailingSpaces(text.substr(0, equals));
    if (keyword.empty() || keyword.find(' ') != std::string_view::npos)
        return MakeMalformed(line, CheckRule::Syntax, 1, "expected KEYWORD = VALUE, a comment starting with '*', or an empty line");
    std::size_t valueStart = equals + 1;
    while (valueStart < text.size() && text[valueStart] == ' ')
        ++valueStart;
    line.kind = LineKind::Assignment;
    line.keyword = keyword;
    line.value = text.substr(valueStart);
    line.valueColumn = valueStart + 1;
    line.headerWord = HeaderWordNamed(keyword);
    if (!line.headerWord)
        line.keywordRow = FindKeyword(std::string(keyword));
}

// A line longer than kLongestLine, whose bytes are not typed: its start is kept to be shown.
// Whatever it was meant to be, it takes the exceptions before it, as an assignment would.
ResponseLine OverlongLine(std::size_t number, std::string_view start, std::size_t length)
{
    ResponseLine line;
    line.number = number;
    line.start = start.substr(0, kLongestLine);
    line.length = length;
    line.standsForAssignment = true;
    MakeMalformed(line, CheckRule::LineLength, kLongestLine + 1, "the line is longer than " + std::to_string(kLongestLine) + " bytes");
    return line;
}

// The line `text` typed, whatever its length: the reader decides which lines are too long.
ResponseLine TypedLine(std::string_view text, std::size_t number, const CodePageText& codePage)
{
    ResponseLine line;
    line.number = number;
    line.text = text;
    TypeText(line, codePage);
    return line;
}

}  // namespace

ResponseLine ReadResponseLine(std::string_view text, std::size_t number, const CodePageText& codePage)
{
    return text.size() > kLongestLine ? OverlongLine(number, text, text.size()) : TypedLine(text, number, codePage);
}

ResponseReader::ResponseReader(const CodePageText& codePage, LineSink sink) : codePage_(codePage), sink_(std::move(sink))
{
    line_.reserve(256);
}

void ResponseReader::feed(const char* bytes, std::size_t size)
{
    const char* const end = bytes + size;
    while (bytes < end && !stopped_) {
        if (pendingCarriageReturn_) {
            pendingCarriageReturn_ = false;
            if (*bytes == '\n') {
                ++bytes;
                endLine(LineEnd::CrLf);
                continue;
            }
            // A carriage return that ends no line is part of the line, where the byte check finds it.
            if (!overlong_)
                line_.push_back('\r');
            else
                ++overlongLength_;
        }
        const char* const stop = static_cast<const char*>(std::memchr(bytes, '\n', static_cast<std::size_t>(end - bytes)));
        const char* const lineEnd = stop != nullptr ? stop : end;
        std::size_t take = static_cast<std::size_t>(lineEnd - bytes);
        const bool endsHere = stop != nullptr;
        // A CR right before the LF, or at the end of this piece, belongs to the line end.
        bool crBeforeLf = false;
        if (take > 0 && lineEnd[-1] == '\r') {
            crBeforeLf = endsHere;
            pendingCarriageReturn_ = !endsHere;
            --take;
        }
        if (overlong_) {
            overlongLength_ += take;
        } else if (line_.size() + take > kLongestLine) {
            overlong_ = true;
            overlongLength_ = line_.size() + take;
            line_.append(bytes, std::min(take, kLongestLine - std::min(line_.size(), kLongestLine)));
        } else {
            line_.append(bytes, take);
        }
        bytes = lineEnd;
        if (endsHere) {
            ++bytes;
            endLine(crBeforeLf ? LineEnd::CrLf : LineEnd::LfAlone);
        }
    }
}

void ResponseReader::finish()
{
    if (stopped_)
        return;
    if (pendingCarriageReturn_) {
        pendingCarriageReturn_ = false;
        if (!overlong_)
            line_.push_back('\r');
        else
            ++overlongLength_;
    }
    if (!line_.empty() || overlong_)
        endLine(LineEnd::None);
}

void ResponseReader::endLine(LineEnd end)
{
    // A carriage return that ends no line, at the end of the file, makes a line one byte longer
    // than its bytes before it, and still a line of text with a byte that is none.
    ResponseLine line = overlong_ ? OverlongLine(lineNumber_, line_, overlongLength_) : TypedLine(line_, lineNumber_, codePage_);
    line.end = end;
    stopped_ = !sink_(line);
    line_.clear();
    overlong_ = false;
    overlongLength_ = 0;
    ++lineNumber_;
}
