/*
 * Answers two questions about keywords by row of KeywordCatalog: which keyword's range a comment
 * line states, and how a keyword is described in Markdown.
 */
#include "line_reading.h"

#include "core/catalog/catalog_names.h"
#include "core/catalog/header_words.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/value_rules.h"
#include "core/choice/response_choice.h"
#include "core/read/secret_text.h"

std::optional<std::size_t> RangeCommentKeyword(const ResponseLine& line)
{
    if (line.kind != LineKind::Comment || line.commentKind != CommentKind::Range)
        return std::nullopt;
    return line.rangeRow;
}

std::string DescribeKeyword(std::size_t row)
{
    const KeywordEntry& entry = KeywordCatalog[row];
    char range[kRangeTextSize];
    RangeTextOf(entry, range, sizeof range);
    // The first test that holds wins, so an integer keyword with listed words is described by its
    // words and not as a whole number.
    const char* kind = !ValueWords(entry).empty()   ? "one of the words listed"
                       : !ListItems(entry).empty()  ? "a comma-separated list"
                       : entry.valueKind == ValueKind::Integer ? "a whole number"
                       : entry.valueKind == ValueKind::Real    ? "a number"
                                                               : "text";
    std::string text = "**" + std::string(entry.name) + "** = " + range + "\n\n";
    // Two spaces before the newline are a Markdown hard break; without them the lines would run
    // together in one paragraph.
    text += "Value: " + std::string(kind) + "  \nEditions: " + Joined(EditionShortNames(entry.editionMask));
    if (IsSecretKeyword(entry))
        text += "  \nSecret: a password; a file that holds it must be readable by its owner alone";
    return text;
}
