// A response file as it stands on the disk: every line with all its bytes and its own line end.
// A tool that changes a file changes the lines of this document it was asked to change, and
// writing the document gives every other byte back as it was read.
#pragma once

#include "core/read/response_line.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct DocumentLine {
    std::string text;  // the line's bytes, its line end not included, however long it is
    LineEnd end = LineEnd::CrLf;
    bool operator==(const DocumentLine&) const = default;
};

class ResponseDocument {
public:
    ResponseDocument() = default;
    explicit ResponseDocument(std::vector<DocumentLine> lines) : lines_(std::move(lines)) {}

    // The lines of `bytes`, split where the reader splits them: at each LF, with a CR right before
    // it belonging to the line end; a last line without a line end is a line.
    static ResponseDocument FromBytes(std::string_view bytes);

    const std::vector<DocumentLine>& lines() const { return lines_; }
    std::size_t size() const { return lines_.size(); }
    // Line `number`, from 1.
    const DocumentLine& line(std::size_t number) const { return lines_.at(number - 1); }

    // The file's bytes: its lines in order, each with its own line end.
    std::string bytes() const;

    // The line end a line put into the file takes: the one most of its lines have; CR LF, the
    // format's own, when as many have LF alone or none has one.
    LineEnd usualEnd() const;

private:
    std::vector<DocumentLine> lines_;
};

// The bytes of line end `end`.
std::string_view BytesOf(LineEnd end);
