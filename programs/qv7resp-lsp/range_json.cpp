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
