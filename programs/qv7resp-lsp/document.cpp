/*
 * Edits an open document's text and rebuilds its line table each time, so later offsets match.
 */
#include "document.h"

#include <utility>

// lines_ is built from text_, so text_ must stay declared before it.
Document::Document(std::string uri, std::int64_t version, std::string text)
    : uri_(std::move(uri)), version_(version), text_(std::move(text)), lines_(text_)
{
}

void Document::change(TextPosition start, TextPosition end, std::string_view replacement, PositionEncoding encoding)
{
    std::size_t from = lines_.offsetOf(text_, start, encoding);
    std::size_t to = lines_.offsetOf(text_, end, encoding);
    if (to < from)
        std::swap(from, to);
    text_.replace(from, to - from, replacement);
    lines_ = LineTable(text_);
}

void Document::replace(std::string text)
{
    text_ = std::move(text);
    lines_ = LineTable(text_);
}
