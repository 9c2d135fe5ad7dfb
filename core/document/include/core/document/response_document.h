// A response file as it stands on the disk: every line with all its bytes and its own line end.
// A tool that changes a file changes the lines of this document it was asked to change, and
// writing the document gives every other byte back as it was read.
#pragma once

#include "core/base/code_page_text.h"
#include "core/read/response_line.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One line of a document, valid while the document (or the edits it comes from) is.
struct DocumentLine {
    std::string_view text;  // the line's bytes, its line end not included, however long it is
    LineEnd end = LineEnd::CrLf;
    bool operator==(const DocumentLine& other) const { return text == other.text && end == other.end; }
};

class ResponseDocument {
public:
    ResponseDocument() = default;

    // The lines of `bytes`, split where the reader splits them: at each LF, with a CR right before
    // it belonging to the line end; a last line without a line end is a line.
    static ResponseDocument FromBytes(std::string bytes);

    std::size_t size() const { return lines_.size(); }
    // Line `number`, from 1. (Its bytes are the document's: never of a document about to go.)
    DocumentLine line(std::size_t number) && = delete;
    DocumentLine line(std::size_t number) const&
    {
        const Span& span = lines_.at(number - 1);
        return {std::string_view(bytes_).substr(span.start, span.size), span.end};
    }

    // The file's bytes: its lines in order, each with its own line end.
    const std::string& bytes() const { return bytes_; }

    // The line end a line put into the file takes: the one most of its lines have; CR LF, the
    // format's own, when as many have LF alone or none has one.
    LineEnd usualEnd() const;

    // Every line, in order.
    std::vector<DocumentLine> lines() && = delete;
    std::vector<DocumentLine> lines() const&;

private:
    friend class DocumentBuilder;
    struct Span {
        std::size_t start;
        std::size_t size;
        LineEnd end;
    };
    std::string bytes_;
    std::vector<Span> lines_;
};

// Builds a document a line at a time.
class DocumentBuilder {
public:
    void reserve(std::size_t bytes) { document_.bytes_.reserve(bytes); }
    void add(const DocumentLine& line);
    ResponseDocument take() { return std::move(document_); }

private:
    ResponseDocument document_;
};

// The exception comments of `document` that apply to its line `line`, in order: those after the
// last line before it that stands where an assignment does, as the checker applies them.
std::vector<std::size_t> ExceptionsBefore(const ResponseDocument& document, std::size_t line, const CodePageText& codePage);

// The bytes of line end `end`.
std::string_view BytesOf(LineEnd end);
