#include "core/document/response_document.h"

ResponseDocument ResponseDocument::FromBytes(std::string_view bytes)
{
    std::vector<DocumentLine> lines;
    while (!bytes.empty()) {
        const std::size_t feed = bytes.find('\n');
        if (feed == std::string_view::npos) {
            lines.push_back({std::string(bytes), LineEnd::None});
            break;
        }
        const bool carriageReturn = feed > 0 && bytes[feed - 1] == '\r';
        lines.push_back({std::string(bytes.substr(0, carriageReturn ? feed - 1 : feed)), carriageReturn ? LineEnd::CrLf : LineEnd::LfAlone});
        bytes.remove_prefix(feed + 1);
    }
    return ResponseDocument(std::move(lines));
}

std::string ResponseDocument::bytes() const
{
    std::size_t size = 0;
    for (const DocumentLine& line : lines_)
        size += line.text.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const DocumentLine& line : lines_)
        bytes.append(line.text).append(BytesOf(line.end));
    return bytes;
}

LineEnd ResponseDocument::usualEnd() const
{
    std::size_t crLf = 0;
    std::size_t lfAlone = 0;
    for (const DocumentLine& line : lines_) {
        crLf += line.end == LineEnd::CrLf ? 1 : 0;
        lfAlone += line.end == LineEnd::LfAlone ? 1 : 0;
    }
    return lfAlone > crLf ? LineEnd::LfAlone : LineEnd::CrLf;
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
