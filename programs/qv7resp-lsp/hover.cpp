// Hover: what a keyword, an edition or a component is.
#include "language_features.h"
#include "line_reading.h"

#include "core/base/text.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/header_words.h"
#include "core/catalog/product_catalog.h"
#include "core/read/response_header.h"
#include "core/read/response_reader.h"

using nlohmann::json;

namespace {

// FILE and COMP take free text and need their own words; the other header words are described by
// the two values their entry allows.
std::string DescribeHeaderWord(HeaderWord word)
{
    const HeaderWordEntry& entry = HeaderWordOf(word);
    switch (word) {
    case HeaderWord::File: return "**FILE**: the directory the product is installed in";
    case HeaderWord::Comp: return "**COMP**: the first names the edition, each later one a component of it";
    default: return "**" + std::string(entry.name) + "** = " + entry.yes + " or " + entry.no;
    }
}

// What the value of a COMP line names, when it names an edition or a component.
std::optional<std::string> DescribeCompValue(std::string_view value, const CodePageText& codePage)
{
    // Editions are tried before components, so a name found in both would be described as an
    // edition.
    if (const std::optional<ULONG> edition = EditionOfShortName(value))
        return "**" + codePage.toUtf8(value) + "**: the edition " + codePage.toUtf8(EditionLongName(*edition));
    // Both catalogs end with a marker row rather than a count: a zero componentBit here, a zero
    // longNameId in ProductCatalog below.
    for (const ComponentEntry* component = ComponentCatalog; component->componentBit != 0; ++component) {
        if (CatalogText(component->nameId) != value)
            continue;
        std::vector<std::string> editions;
        for (ULONG row = 0; ProductCatalog[row].longNameId != 0; ++row) {
            // An edition offers the component when its mask holds the component's bit: bit 4 is in
            // mask 6 but not in mask 3.
            if ((ProductCatalog[row].componentMask & component->componentBit) != 0)
                editions.push_back(EditionLongName(row));
        }
        return "**" + codePage.toUtf8(value) + "**: a component of " + codePage.toUtf8(Joined(editions));
    }
    return std::nullopt;
}

json Markdown(const FeatureContext& context, std::string text, json range)
{
    return {{"contents", MarkupOf(std::move(text), context.hoverMarkdown)}, {"range", std::move(range)}};
}

}  // namespace

// Tries the range comment first, then the keyword, then the value of a COMP line, and answers null
// when the cursor is on none of them. The text is read in the code page, but each range is given
// in bytes of the UTF-8 document.
json Hover(const FeatureContext& context, TextPosition position)
{
    const Document& document = context.document;
    // The client's line may lie past the end, so it is tested before the line is fetched.
    if (position.line >= document.lines().lineCount())
        return nullptr;
    const std::string_view line = document.line(position.line);
    const std::size_t lineStart = document.lineStart(position.line);
    const std::size_t cursor = document.offsetOf(position, context.encoding) - lineStart;
    const std::string inCodePage = context.codePage.fromUtf8(line);

    const ResponseLine typed = ReadResponseLine(inCodePage, position.line + 1, context.codePage);
    // This is asked before lines that are no assignment are turned away. The whole comment line is
    // the hover's range, wherever on it the cursor stands.
    if (const std::optional<std::size_t> row = RangeCommentKeyword(typed))
        return Markdown(context, DescribeKeyword(*row), RangeJson(context, lineStart, lineStart + line.size()));
    if (typed.kind != LineKind::Assignment)
        return nullptr;
    const std::size_t keywordEnd = Utf8OffsetOfColumn(line, inCodePage, typed.keyword.size(), context.codePage);
    // valueColumn counts from 1 and the conversion from 0. In "COMP=ABC" the column is 6, the
    // offset 5.
    const std::size_t valueStart = Utf8OffsetOfColumn(line, inCodePage, typed.valueColumn - 1, context.codePage);
    const std::size_t valueEnd = valueStart + TrimTrailingSpaces(line.substr(valueStart)).size();
    const std::optional<HeaderWord> word = typed.headerWord;
    // The end is exclusive: with the cursor on the '=' right after a keyword, the keyword is not
    // described.
    if (cursor < keywordEnd) {
        const json range = RangeJson(context, lineStart, lineStart + keywordEnd);
        if (word)
            return Markdown(context, DescribeHeaderWord(*word), range);
        if (typed.keywordRow)
            return Markdown(context, DescribeKeyword(*typed.keywordRow), range);
        return nullptr;
    }
    // Here the end is inclusive, so a cursor just behind the last letter still counts: in
    // "COMP=ABC" offsets 5 to 8 do. Trailing spaces lie outside.
    if (word == HeaderWord::Comp && cursor >= valueStart && cursor <= valueEnd) {
        // A value that names neither an edition nor a component falls through to null.
        if (std::optional<std::string> text = DescribeCompValue(TrimTrailingSpaces(typed.value), context.codePage))
            return Markdown(context, std::move(*text), RangeJson(context, lineStart + valueStart, lineStart + valueEnd));
    }
    return nullptr;
}
