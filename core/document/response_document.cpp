/*
 * Cuts the text of a response file into lines without losing how each one ends. A document holds
 * the bytes once, and a line is an offset, a length and a kind of end; FromBytes finds these in a
 * whole text, while DocumentBuilder adds them line by line. ExceptionsBefore types the lines above
 * an assignment again to find its exception comments.
 */
#include "core/document/response_document.h"

#include "core/read/response_reader.h"

ResponseDocument ResponseDocument::FromBytes(std::string bytes)
{
    ResponseDocument document;
    document.bytes_ = std::move(bytes);
    const std::string_view all = document.bytes_;
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t feed = all.find('\n', start);
        if (feed == std::string_view::npos) {
            document.lines_.push_back({start, all.size() - start, LineEnd::None});
            break;
        }
        // For "a\r\nb" the spans are {0, 1, CrLf} and {3, 1, None}. The test feed > start keeps an
        // empty first line from reading before the text.
        const bool carriageReturn = feed > start && all[feed - 1] == '\r';
        document.lines_.push_back({start, feed - start - (carriageReturn ? 1 : 0), carriageReturn ? LineEnd::CrLf : LineEnd::LfAlone});
        start = feed + 1;
    }
    return document;
}

LineEnd ResponseDocument::usualEnd() const
{
    std::size_t crLf = 0;
    std::size_t lfAlone = 0;
    for (const Span& line : lines_) {
        crLf += line.end == LineEnd::CrLf ? 1 : 0;
        lfAlone += line.end == LineEnd::LfAlone ? 1 : 0;
    }
    // A tie, and so a document without lines, counts as CrLf.
    return lfAlone > crLf ? LineEnd::LfAlone : LineEnd::CrLf;
}

std::vector<DocumentLine> ResponseDocument::lines() const&
{
    std::vector<DocumentLine> lines;
    lines.reserve(lines_.size());
    for (std::size_t number = 1; number <= lines_.size(); ++number)
        lines.push_back(line(number));
    return lines;
}

void DocumentBuilder::add(const DocumentLine& line)
{
    // The size before the append is the new line's offset, so the span goes in first.
    document_.lines_.push_back({document_.bytes_.size(), line.text.size(), line.end});
    document_.bytes_.append(line.text).append(BytesOf(line.end));
}

std::vector<std::size_t> ExceptionsBefore(const ResponseDocument& document, std::size_t line, const CodePageText& codePage)
{
    std::vector<std::size_t> lines;
    for (std::size_t before = line - 1; before >= 1; --before) {
        const ResponseLine typed = ReadResponseLine(document.line(before).text, before, codePage);
        if (typed.standsForAssignment)
            break;
        if (typed.kind == LineKind::ExceptionComment)
            lines.insert(lines.begin(), before);
    }
    return lines;
}

std::string_view BytesOf(LineEnd end)
{
    switch (end) {
    case LineEnd::CrLf:    return "\r\n";
    case LineEnd::LfAlone: return "\n";
    case LineEnd::None:    return "";
    }
    return "";
}
