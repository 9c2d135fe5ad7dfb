// Completion: what may stand at a position of a response file.
#include "language_features.h"
#include "line_reading.h"

#include "core/base/text.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/header_words.h"
#include "core/catalog/keyword_catalog.h"
#include "core/choice/response_choice.h"
#include "core/catalog/product_catalog.h"
#include "core/catalog/value_rules.h"
#include "core/read/response_reader.h"

#include <algorithm>

using nlohmann::json;

namespace {

// The protocol's CompletionItemKind values used here.
enum ItemKind { kText = 1, kProperty = 10, kEnum = 13, kKeyword = 14, kSnippet = 15, kEnumMember = 20 };

json Item(const std::string& label, int kind, const json& range, const std::string& newText)
{
    return {{"label", label}, {"kind", kind}, {"textEdit", {{"range", range}, {"newText", newText}}}};
}

// The keywords and header words a line without '=' may start, replacing its word.
json KeywordItems(const FeatureContext& context, const json& range)
{
    json items = json::array();
    int order = 0;
    const auto sortText = [&order] {
        char text[8];
        std::snprintf(text, sizeof text, "%05d", order++);
        return std::string(text);
    };
    for (const HeaderWordEntry& word : kHeaderWords) {
        // COMP takes a line per component, while one is left to list; the others are given once.
        const std::optional<ULONG>& edition = context.facts.edition;
        const bool everyComponent = edition && (ProductCatalog[*edition].componentMask & ~context.facts.components) == 0;
        if (word.word == HeaderWord::Comp ? context.facts.compSeen && everyComponent : context.facts.headerGiven[static_cast<std::size_t>(word.word)])
            continue;
        json item = Item(word.name, kKeyword, range, AssignmentLine(word.name, ""));
        item["detail"] = word.yes != nullptr ? std::string(word.yes) + " or " + word.no
                         : word.word == HeaderWord::File ? "the install directory"
                                                         : "the edition, then one line per component";
        item["sortText"] = sortText();
        items.push_back(std::move(item));
    }
    const std::optional<ULONG> edition = context.facts.edition;
    for (std::size_t row = 0; KeywordCatalog[row].name != nullptr; ++row) {
        const KeywordEntry& entry = KeywordCatalog[row];
        if (context.facts.filled[row] || (edition && !AppliesToEdition(entry, ProductCatalog[*edition].keywordBit)))
            continue;
        char rangeText[kRangeTextSize];
        RangeTextOf(entry, rangeText, sizeof rangeText);
        json item = Item(entry.name, kProperty, range, AssignmentLine(entry.name, ""));
        item["detail"] = rangeText;
        item["documentation"] = MarkupOf(DescribeKeyword(row), context.completionMarkdown);
        item["sortText"] = sortText();
        items.push_back(std::move(item));
    }
    return items;
}

// The words that may follow `keyword`'s '='.
json ValueItems(const FeatureContext& context, const std::string& keyword, std::size_t line, const json& range)
{
    json items = json::array();
    const auto add = [&](const std::string& word, int kind, const std::string& detail) {
        json item = Item(word, kind, range, word);
        if (!detail.empty())
            item["detail"] = detail;
        items.push_back(std::move(item));
    };
    if (const std::optional<HeaderWord> word = HeaderWordNamed(keyword)) {
        const HeaderWordEntry& entry = HeaderWordOf(*word);
        if (entry.yes != nullptr) {
            add(entry.yes, kEnumMember, "");
            add(entry.no, kEnumMember, "");
        } else if (*word == HeaderWord::Comp) {
            // The first COMP names the edition, every later one a component of it.
            const bool namesEdition = !context.facts.compSeen || context.facts.firstCompLine == line || !context.facts.edition;
            if (namesEdition) {
                for (ULONG row = 0; ProductCatalog[row].longNameId != 0; ++row)
                    add(context.codePage.toUtf8(EditionShortName(row)), kEnum, context.codePage.toUtf8(EditionLongName(row)));
            } else {
                const ProductEntry& edition = ProductCatalog[*context.facts.edition];
                for (const ComponentEntry* component = ComponentCatalog; component->componentBit != 0; ++component) {
                    if ((component->componentBit & edition.componentMask) != 0 && (component->componentBit & context.facts.components) == 0)
                        add(context.codePage.toUtf8(CatalogText(component->nameId)), kEnumMember, "a component of " + EditionShortName(*context.facts.edition));
                }
            }
        }
        return items;
    }
    const std::optional<std::size_t> row = FindKeyword(keyword);
    if (!row)
        return items;
    const KeywordEntry& entry = KeywordCatalog[*row];
    for (const std::string_view word : ValueWords(entry))
        add(std::string(word), kEnumMember, "");
    for (const std::string_view item : ListItems(entry))
        add(std::string(item), kEnumMember, "an item of the comma-separated list");
    if (items.empty()) {
        // Numbers and texts have no words: the range shows as a hint that inserts nothing.
        char text[kRangeTextSize];
        RangeTextOf(entry, text, sizeof text);
        json hint = {{"label", text}, {"kind", kText}, {"detail", "the valid range of " + std::string(entry.name)},
                     {"insertText", ""}, {"filterText", ""}};
        items.push_back(std::move(hint));
    }
    return items;
}

}  // namespace

json Completion(const FeatureContext& context, TextPosition position)
{
    const Document& document = context.document;
    if (position.line >= document.lines().lineCount())
        return json::array();
    const std::string_view line = document.line(position.line);
    const std::size_t lineStart = document.lineStart(position.line);
    const std::size_t cursor = document.offsetOf(position, context.encoding) - lineStart;
    const std::string inCodePage = context.codePage.fromUtf8(line);
    const ResponseLine typed = ReadResponseLine(inCodePage, position.line + 1, context.codePage);

    // A keyword's range comment turns into its assignment, whatever the position within it.
    if (const std::optional<std::size_t> row = RangeCommentKeyword(typed)) {
        const std::string name = KeywordCatalog[*row].name;
        json item = Item(name, kSnippet, RangeJson(context, lineStart, lineStart + line.size()), AssignmentLine(name, ""));
        item["detail"] = "fill in " + name;
        item["filterText"] = std::string(line);
        item["documentation"] = MarkupOf(DescribeKeyword(*row), context.completionMarkdown);
        return json{{"isIncomplete", false}, {"items", json::array({item})}};
    }
    if (line.starts_with('*'))
        return json::array();

    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || cursor <= equals) {
        // The whole partial line is replaced; before an '=', the name up to it and the spaces
        // after it, so that the value stays.
        const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
        const std::size_t end = equals == std::string_view::npos ? line.size() : std::min(line.find_first_not_of(' ', equals + 1), line.size());
        return json{{"isIncomplete", false}, {"items", KeywordItems(context, RangeJson(context, lineStart + indent, lineStart + end))}};
    }
    // A value follows only the '=' of a line the reader takes for an assignment.
    if (typed.kind != LineKind::Assignment)
        return json::array();
    const std::string keyword(typed.keyword);
    // The value's start: after the spaces that follow '='; a space is added where there is none.
    std::size_t valueStart = equals + 1;
    while (valueStart < cursor && line[valueStart] == ' ')
        ++valueStart;
    // A list's item: what follows the last comma before the cursor.
    const std::size_t comma = line.substr(0, cursor).rfind(',');
    if (comma != std::string_view::npos && comma >= valueStart) {
        valueStart = comma + 1;
        while (valueStart < cursor && line[valueStart] == ' ')
            ++valueStart;
    }
    std::size_t valueEnd = cursor;
    while (valueEnd < line.size() && line[valueEnd] != ',' && line[valueEnd] != ' ')
        ++valueEnd;
    json items = ValueItems(context, keyword, position.line, RangeJson(context, lineStart + valueStart, lineStart + valueEnd));
    if (valueStart == equals + 1) {
        for (json& item : items) {
            if (item.contains("textEdit"))
                item["textEdit"]["newText"] = " " + item["textEdit"]["newText"].get<std::string>();
        }
    }
    return json{{"isIncomplete", false}, {"items", std::move(items)}};
}
