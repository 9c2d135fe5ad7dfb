// The one reader of the response-file grammar. Takes a file's bytes in pieces of any size, as they
// are read, and hands on each line, typed, as soon as it has ended. Holds one line at a time,
// never the file. Line ends, the byte-order mark, over-long lines and bytes that are no text of
// the code page are dealt with here and nowhere else.
#pragma once

#include "core/base/code_page_text.h"
#include "core/read/response_line.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class ResponseReader {
public:
    // Hears each line in order; answers false to stop the reading, after which every later byte
    // is ignored.
    using LineSink = std::function<bool(const ResponseLine& line)>;

    // Reads in the code page of `codePage`, which must outlive the reader.
    ResponseReader(const CodePageText& codePage, LineSink sink);

    void feed(const char* bytes, std::size_t size);
    // Hands on the last line when the file does not end with a line end.
    void finish();

    bool stopped() const { return stopped_; }

private:
    void endLine(LineEnd end);

    const CodePageText& codePage_;
    LineSink sink_;
    std::string line_;
    std::size_t lineNumber_ = 1;
    bool overlong_ = false;
    std::size_t overlongLength_ = 0;  // of the overlong line, so far
    bool pendingCarriageReturn_ = false;
    bool stopped_ = false;
};

// The line `text` (its line end not included), number `number` of its file, typed as the reader
// types it: for a caller that holds one line of a file, such as an editor's.
ResponseLine ReadResponseLine(std::string_view text, std::size_t number, const CodePageText& codePage);
