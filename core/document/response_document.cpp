#include "core/document/response_document.h"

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
    document_.lines_.push_back({document_.bytes_.size(), line.text.size(), line.end});
    document_.bytes_.append(line.text).append(BytesOf(line.end));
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
