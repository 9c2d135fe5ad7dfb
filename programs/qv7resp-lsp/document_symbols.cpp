// Document symbols: the choice the header states and every filled-in keyword, for an outline.
#include "language_features.h"
#include "line_reading.h"

#include "core/base/text.h"
#include "core/catalog/header_words.h"
#include "core/catalog/keyword_catalog.h"
#include "core/read/response_reader.h"

using nlohmann::json;

namespace {

// The protocol's SymbolKind values used here.
enum SymbolKind { kFile = 1, kPackage = 4, kProperty = 7, kBoolean = 17, kEnumMember = 22 };

// The same COMP word gets two kinds: the first such line names the edition and becomes a package,
// each later one a component and an enum member. A line without a header word falls back to a
// property.
int KindOf(const std::optional<HeaderWord>& word, bool namesEdition)
{
    if (!word)
        return kProperty;
    switch (*word) {
    case HeaderWord::File: return kFile;
    case HeaderWord::Comp: return namesEdition ? kPackage : kEnumMember;
    default:               return kBoolean;
    }
}

}  // namespace

json DocumentSymbols(const FeatureContext& context)
{
    const Document& document = context.document;
    json symbols = json::array();
    bool compSeen = false;
    for (std::size_t line = 0; line < document.lines().lineCount(); ++line) {
        const std::string_view text = document.line(line);
        const std::string inCodePage = context.codePage.fromUtf8(text);
        const ResponseLine typed = ReadResponseLine(inCodePage, line + 1, context.codePage);
        if (typed.kind != LineKind::Assignment)
            continue;
        const std::optional<HeaderWord> word = typed.headerWord;
        // Must be worked out before compSeen is updated below. With two COMP lines it is true for
        // the first and false for the second; the other way round no line would ever name the
        // edition.
        const bool namesEdition = word == HeaderWord::Comp && !compSeen;
        compSeen = compSeen || word == HeaderWord::Comp;
        const std::size_t lineStart = document.lineStart(line);
        // The reader's keyword length counts bytes of the code page, while ranges count bytes of
        // the UTF-8 text. A kanji of two bytes in code page 932 takes three in UTF-8, so the
        // length is converted.
        const std::size_t keywordEnd = Utf8OffsetOfColumn(text, inCodePage, typed.keyword.size(), context.codePage);
        const std::string value(TrimTrailingSpaces(typed.value));
        // A secret's value is replaced by kHiddenValue so that the outline does not show it; an
        // empty one stays empty, which tells that nothing was filled in. The selection range
        // starts with the line's range and ends at the keyword, as the protocol wants it inside
        // the full range.
        json symbol = {{"name", context.codePage.toUtf8(typed.keyword)},
                       {"detail", IsSecretKeywordName(typed.keyword) && !value.empty() ? std::string(kHiddenValue) : context.codePage.toUtf8(value)},
                       {"kind", KindOf(word, namesEdition)},
                       {"range", RangeJson(context, lineStart, lineStart + text.size())},
                       {"selectionRange", RangeJson(context, lineStart, lineStart + keywordEnd)}};
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}
