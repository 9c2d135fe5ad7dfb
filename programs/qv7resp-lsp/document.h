// An open document as the client last described it: its text (UTF-8, as the protocol carries it),
// its version, and where its lines start.
#pragma once

#include "text_positions.h"

#include <cstdint>
#include <string>
#include <string_view>

class Document {
public:
    Document(std::string uri, std::int64_t version, std::string text);

    const std::string& uri() const { return uri_; }
    std::int64_t version() const { return version_; }
    const std::string& text() const { return text_; }
    const LineTable& lines() const { return lines_; }
    std::string_view line(std::size_t line) const { return lines_.line(text_, line); }
    std::size_t lineStart(std::size_t line) const { return lines_.start(line); }
    std::size_t offsetOf(TextPosition position, PositionEncoding encoding) const { return lines_.offsetOf(text_, position, encoding); }

    // Replaces the text between `start` and `end` (clamped, and swapped when given backwards) by
    // `replacement`, as an incremental change does.
    void change(TextPosition start, TextPosition end, std::string_view replacement, PositionEncoding encoding);
    // Replaces the whole text, as a full change does.
    void replace(std::string text);
    void setVersion(std::int64_t version) { version_ = version; }

private:
    std::string uri_;
    std::int64_t version_;
    std::string text_;
    LineTable lines_;
};
