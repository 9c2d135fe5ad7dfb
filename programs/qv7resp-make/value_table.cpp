/*
 * Reads a table of values from an open file, either a JSON array of objects or CSV, and hands it
 * over one row at a time. ReadValueTable looks at the first bytes, picks the format and starts one
 * of two readers, which both deliver rows through the same `take` callback. Problems deep in
 * either reader are thrown as Stop and come back as the returned TableError, so an error can
 * follow rows already taken. The file must be seekable, and it is not closed here. Utf8Validator
 * stands apart: it checks bytes given in pieces, and neither reader calls it.
 */
#include "value_table.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstring>
#include <iterator>
#include <set>

namespace {

// A UTF-8 byte-order mark, which spreadsheets put before a CSV export.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// A stop of the reading, thrown from deep in a parser and caught where it started.
struct Stop {
    TableError error;
};

// The bytes of a file one by one, with the line each is on: a JSON parser reads through it, so
// that a row's line is known.
class CountingInput {
public:
    explicit CountingInput(std::FILE* file) : file_(file) {}
    int next()
    {
        const int c = std::getc(file_);
        if (c == '\n')
            ++line_;
        return c;
    }
    std::size_t line() const { return line_; }

private:
    std::FILE* file_;
    std::size_t line_ = 1;
};

// The iterator the JSON parser reads with: one byte ahead, as an input iterator is.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // A default iterator has no input and so already counts as ended, which makes it the end of
    // the range given to the parser.
    CountingIterator() = default;
    // Reads the first byte at once, so an empty file gives an iterator equal to the end. Copies
    // share one CountingInput, and with it the file position and the line count.
    explicit CountingIterator(CountingInput& input) : input_(&input) { advance(); }
    const char& operator*() const { return byte_; }
    CountingIterator& operator++()
    {
        advance();
        return *this;
    }
    // Compares only whether both have ended: two iterators still reading are equal wherever they
    // stand. That is enough for the one question a parser asks, whether the end is reached.
    bool operator==(const CountingIterator& other) const { return atEnd() == other.atEnd(); }
    bool operator!=(const CountingIterator& other) const { return !(*this == other); }

private:
    void advance()
    {
        // Kept as an int until EOF is ruled out, since a byte FF turned into a char first could
        // not be told from EOF.
        const int c = input_->next();
        if (c == EOF)
            input_ = nullptr;
        else
            byte_ = static_cast<char>(c);
    }
    bool atEnd() const { return input_ == nullptr; }

    CountingInput* input_ = nullptr;
    char byte_ = 0;
};

// A JSON value as a cell's text: a string as it is, a number as JSON writes it, null as nothing;
// an array only for the components, as their names joined with commas.
std::optional<std::string> CellOf(const std::string& column, const nlohmann::json& value, std::size_t row, std::size_t line)
{
    // Null gives no cell at all, as an empty CSV field does. An empty JSON string, by contrast,
    // gives a cell with empty text.
    if (value.is_null())
        return std::nullopt;
    if (value.is_string() && value.get_ref<const std::string&>().size() > kLargestCell)
        throw Stop{{line, "row " + std::to_string(row) + ", column \"" + column + "\": longer than " + std::to_string(kLargestCell) + " bytes"}};
    if (value.is_string())
        return value.get<std::string>();
    // Written from the parsed number, not from the file's spelling: 1.50 becomes 1.5. A value
    // whose spelling matters has to be given as a string.
    if (value.is_number())
        return value.dump();
    // ["A","B"] becomes "A,B". An array in another column falls through to the refusal below, as
    // do an object, true and false.
    if (value.is_array() && column == "components") {
        std::string names;
        for (const nlohmann::json& name : value) {
            if (!name.is_string())
                throw Stop{{line, "row " + std::to_string(row) + ", column \"components\": give each component as a string"}};
            names += (names.empty() ? "" : ",") + name.get<std::string>();
        }
        return names;
    }
    throw Stop{{line, "row " + std::to_string(row) + ", column \"" + column + "\": give a string or a number"}};
}

std::optional<TableError> ReadJsonTable(std::FILE* file, const std::function<void(const TableRow&)>& take)
{
    CountingInput input(file);
    std::size_t row = 0;
    std::size_t rowLine = 0;
    // Called by the parser at each event, with depth 0 for the outermost value and 1 for the
    // elements of its array. A row is handled when its object ends, the first moment all its
    // columns are known.
    const nlohmann::json::parser_callback_t each = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (depth == 0 && (event == Event::value || event == Event::object_start))
            throw Stop{{input.line(), "a table in JSON is an array of objects, one a row"}};
        if (depth == 1 && event == Event::object_start)
            rowLine = input.line();
        // `row` counts finished rows only, so the element now starting is row + 1.
        if (depth == 1 && (event == Event::value || event == Event::array_start))
            throw Stop{{input.line(), "row " + std::to_string(row + 1) + " is not an object"}};
        // True keeps what was parsed; the keys and values inside a row must be kept, or the object
        // would be incomplete when its end is reached.
        if (depth != 1 || event != Event::object_end)
            return true;
        // JSON has no header row, so the row's own line also goes where the CSV reader passes the
        // header's line.
        TableRow read{++row, rowLine, rowLine, {}};
        // The library keeps an object's keys sorted, so the cells come in alphabetical order of
        // their columns, not in the order of the file.
        for (const auto& [column, value] : parsed.items()) {
            if (std::optional<std::string> cell = CellOf(column, value, read.number, rowLine))
                read.cells.emplace_back(column, std::move(*cell));
        }
        take(read);
        return false;  // the row is done with: the parser keeps nothing of it
    };
    try {
        const nlohmann::json top = nlohmann::json::parse(CountingIterator(input), CountingIterator(), each);
        if (!top.is_array() && !top.is_discarded())
            return TableError{input.line(), "a table in JSON is an array of objects, one a row"};
    } catch (const Stop& stop) {
        return stop.error;
    } catch (const nlohmann::json::exception& e) {
        // The parser's own words, less its prefix.
        std::string what = e.what();
        if (const std::size_t colon = what.find(": "); what.rfind("[json.exception", 0) == 0 && colon != std::string::npos)
            what.erase(0, colon + 2);
        return TableError{input.line(), "not a JSON table: " + what};
    }
    return std::nullopt;
}

// CSV by RFC 4180: fields between commas, in double quotes when they hold a comma, a quote (as
// two) or a line end; records ending with CR LF or LF. Empty lines are skipped.
class CsvReader {
public:
    // Keeps references to the code page and both callbacks, so these must outlive the reader.
    CsvReader(TableText text, const CodePageText& codePage, const std::function<void(const TableRow&)>& take, const TableHeader& header)
        : text_(text), codePage_(codePage), take_(take), headerTaken_(header)
    {
    }

    // Takes one byte and carries all state in the members, so no more than one record is held.
    // Line ends inside quotes are counted too, which keeps error lines in step with the file.
    void feed(int c)
    {
        if (c == '\n')
            ++line_;
        if (quoted_) {
            // What a quote inside quotes means is known only from the next byte. In "a""b", the
            // second quote sets afterQuote_ and the third adds a quote to the field; after the
            // last one, a comma or line end closes the field, giving a"b.
            if (afterQuote_) {
                afterQuote_ = false;
                if (c == '"') {
                    add('"');
                    return;
                }
                quoted_ = false;
                endOfQuote(c);
                return;
            }
            if (c == '"')
                afterQuote_ = true;
            else
                add(static_cast<char>(c));
            return;
        }
        plain(c);
    }

    void finish()
    {
        if (quoted_ && !afterQuote_)
            throw Stop{{recordLine_, "a quote opened in row " + rowName() + " is never closed"}};
        // The file's last byte was a closing quote, with no byte after it to settle the matter;
        // the field is complete.
        if (afterQuote_)
            quoted_ = afterQuote_ = false;
        // Takes a last record that has no line end. The fieldQuoted_ test keeps one that consists
        // only of "".
        if (!fields_.empty() || !field_.empty() || fieldQuoted_)
            endRecord();
        if (header_.empty())
            throw Stop{{1, "the table has no header row naming its columns"}};
    }

private:
    void plain(int c)
    {
        if (c == '"') {
            if (!field_.empty() || fieldQuoted_)
                throw Stop{{line_, "a quote inside a field that is not in quotes; put the field in quotes and double the quote"}};
            quoted_ = fieldQuoted_ = true;
            if (fields_.empty())
                recordLine_ = line_;
            return;
        }
        if (c == ',') {
            endField();
            return;
        }
        if (c == '\n') {
            // Drops the CR of a CR LF. A quoted field is left alone, because a CR at its end was
            // inside the quotes and belongs to the value.
            if (!field_.empty() && field_.back() == '\r' && !fieldQuoted_)
                field_.pop_back();
            if (fields_.empty() && field_.empty() && !fieldQuoted_)
                return;  // an empty line
            endRecord();
            return;
        }
        if (fields_.empty() && field_.empty() && !fieldQuoted_)
            recordLine_ = line_;
        add(static_cast<char>(c));
    }

    // After the quote that closes a field: the field ends, or the line does.
    void endOfQuote(int c)
    {
        if (c == ',')
            endField();
        else if (c == '\n')
            endRecord();
        else if (c == '\r')
            crAfterQuote_ = true;
        else
            throw Stop{{line_, "a field in quotes goes on after its closing quote; double a quote inside it"}};
        if (c != '\r')
            crAfterQuote_ = false;
    }

    void add(char c)
    {
        if (crAfterQuote_) {
            // A CR after a closing quote that a LF does not follow.
            throw Stop{{line_, "a field in quotes goes on after its closing quote; double a quote inside it"}};
        }
        // A field of exactly kLargestCell bytes passes; the next byte is refused before it is
        // stored. The bytes are counted as read, before any conversion to UTF-8.
        if (field_.size() == kLargestCell)
            throw Stop{{recordLine_, "a field of row " + rowName() + " is longer than " + std::to_string(kLargestCell) + " bytes"}};
        field_ += c;
    }

    void endField()
    {
        if (crAfterQuote_)
            throw Stop{{line_, "a field in quotes goes on after its closing quote; double a quote inside it"}};
        if (fields_.size() > kMostFields)
            throw Stop{{recordLine_, "row " + rowName() + " has too many fields"}};
        // The move leaves field_ in an unspecified state, so the clear that follows is needed
        // before the next field.
        fields_.push_back(text(std::move(field_)));
        field_.clear();
        fieldQuoted_ = false;
    }

    void endRecord()
    {
        // Must come before endField, which would otherwise refuse the CR that this line end has
        // just completed.
        crAfterQuote_ = false;
        endField();
        // Works as the test for "no header yet", because takeHeader refuses empty names and a
        // record has at least one field: a header once taken is never empty.
        if (header_.empty()) {
            takeHeader();
        } else {
            // Equal counts are also what makes indexing header_ by a field's position valid below.
            if (fields_.size() != header_.size())
                throw Stop{{recordLine_, "row " + rowName() + " has " + std::to_string(fields_.size()) + " fields, the header " +
                                             std::to_string(header_.size())}};
            TableRow row{++rows_, recordLine_, headerLine_, {}};
            for (std::size_t i = 0; i < fields_.size(); ++i) {
                // Empty fields, "" included, give no cell: under the header A,B the row "x,"
                // delivers only A.
                if (!fields_[i].empty())
                    row.cells.emplace_back(header_[i], std::move(fields_[i]));
            }
            take_(row);
        }
        fields_.clear();
    }

    void takeHeader()
    {
        // Names are compared exactly, after conversion, so A and a are two columns.
        std::set<std::string> seen;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i].empty())
                throw Stop{{recordLine_, "column " + std::to_string(i + 1) + " of the header has no name"}};
            if (!seen.insert(fields_[i]).second)
                throw Stop{{recordLine_, "the header names column \"" + fields_[i] + "\" twice"}};
        }
        header_ = std::move(fields_);
        headerLine_ = recordLine_;
        if (headerTaken_)
            headerTaken_(header_, headerLine_);
    }

    // Converts a field only after it has been split off, so commas, quotes and line ends are
    // recognised in the raw bytes. Text not marked as CodePage is returned unchanged and
    // unchecked.
    std::string text(std::string bytes) const
    {
        if (text_ != TableText::CodePage)
            return bytes;
        bool exact = true;
        std::string utf8 = codePage_.toUtf8(bytes, &exact);
        if (!exact)
            throw Stop{{recordLine_, "a field of row " + rowName() + " is neither UTF-8 nor text of code page " + std::to_string(codePage_.codePage())}};
        return utf8;
    }

    std::string rowName() const { return std::to_string(rows_ + 1); }

    TableText text_;
    const CodePageText& codePage_;
    const std::function<void(const TableRow&)>& take_;
    const TableHeader& headerTaken_;
    std::vector<std::string> header_;
    std::vector<std::string> fields_;
    std::string field_;
    bool quoted_ = false;       // inside a field's quotes
    bool afterQuote_ = false;   // just after a quote inside them: a second one, or the end
    bool fieldQuoted_ = false;  // the field being read was in quotes (so "" is a field, not nothing)
    bool crAfterQuote_ = false; // a CR after a closing quote, which only a LF may follow
    std::size_t line_ = 1;
    std::size_t recordLine_ = 1;
    std::size_t headerLine_ = 1;
    std::size_t rows_ = 0;
};

std::optional<TableError> ReadCsvTable(std::FILE* file, TableText text, const CodePageText& codePage,
                                       const std::function<void(const TableRow&)>& take, const TableHeader& header)
{
    CsvReader reader(text, codePage, take, header);
    try {
        for (int c; (c = std::getc(file)) != EOF;)
            reader.feed(c);
        reader.finish();
    } catch (const Stop& stop) {
        return stop.error;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TableError> ReadValueTable(std::FILE* file, TableText text, const CodePageText& codePage,
                                         const std::function<void(const TableRow&)>& take, const TableHeader& header)
{
    std::rewind(file);
    char start[3] = {};
    // Rewinds when there is no mark, including when the file is shorter than three bytes;
    // rewinding also clears the end-of-file state.
    if (std::fread(start, 1, 3, file) != 3 || std::memcmp(start, kByteOrderMark, 3) != 0)
        std::rewind(file);
    const long afterMark = std::ftell(file);
    int first;
    while ((first = std::getc(file)) != EOF && std::isspace(first) != 0) {
    }
    std::fseek(file, afterMark, SEEK_SET);
    // '{' is sent to the JSON reader too, so that a lone object is refused in JSON terms. A CSV
    // table whose first header name starts with either character must have that name in quotes. A
    // blank or empty file goes to the CSV reader, which reports the lack of a header.
    if (first == '[' || first == '{') {
        if (text != TableText::Utf8)
            return TableError{0, "a table in JSON must be UTF-8"};
        return ReadJsonTable(file, take);
    }
    return ReadCsvTable(file, text, codePage, take, header);
}

// A sequence may be split between calls: pending_ holds how many bytes are still due, and lowest_
// and highest_ the range allowed for the next. Once valid_ is false it stays so here. Input that
// ends inside a sequence leaves pending_ above 0 with valid_ still true.
void Utf8Validator::feed(const char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size && valid_; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (pending_ > 0) {
            if (byte < lowest_ || byte > highest_) {
                valid_ = false;
                return;
            }
            // Only the first byte after the lead has a narrower range. Restoring the full one here
            // also serves two-byte sequences, whose branch sets no range.
            lowest_ = 0x80;
            highest_ = 0xBF;
            --pending_;
            continue;
        }
        if (byte < 0x80)
            continue;
        // C0 and C1 are left out because they could only begin overlong forms of ASCII.
        if (byte >= 0xC2 && byte <= 0xDF) {
            pending_ = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            pending_ = 2;
            // E0 80 is refused as overlong, and ED A0 as the start of the surrogate U+D800.
            lowest_ = byte == 0xE0 ? 0xA0 : 0x80;   // no overlong form
            highest_ = byte == 0xED ? 0x9F : 0xBF;  // no surrogate
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            pending_ = 3;
            // F0 80 would be an overlong form, and F4 90 would begin U+110000.
            lowest_ = byte == 0xF0 ? 0x90 : 0x80;
            highest_ = byte == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
        } else {
            valid_ = false;
        }
    }
}
