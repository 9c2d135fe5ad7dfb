// Where a feature's answer applies, in the positions the client counts in.
#include "language_features.h"

using nlohmann::json;

json RangeJson(const FeatureContext& context, std::size_t start, std::size_t end)
{
    const auto position = [&](std::size_t offset) {
        const TextPosition p = context.document.lines().positionOf(context.document.text(), offset, context.encoding);
        return json{{"line", p.line}, {"character", p.character}};
    };
    return {{"start", position(start)}, {"end", position(end)}};
}

nlohmann::json MarkupOf(std::string markdown, bool asMarkdown)
{
    if (asMarkdown)
        return {{"kind", "markdown"}, {"value", std::move(markdown)}};
    // The marks the descriptions use: bold names and hard line breaks.
    std::string plain;
    for (std::size_t at = 0; at < markdown.size(); ++at) {
        if (markdown.compare(at, 2, "**") == 0) {
            ++at;
            continue;
        }
        if (markdown.compare(at, 3, "  \n") == 0) {
            plain.push_back('\n');
            at += 2;
            continue;
        }
        plain.push_back(markdown[at]);
    }
    return {{"kind", "plaintext"}, {"value", std::move(plain)}};
}
