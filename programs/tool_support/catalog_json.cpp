/*
 * Builds JSON from the catalogue tables and from a draft. The catalogue functions walk tables that
 * end in a zero or null entry and select by the edition's bits, while DraftJson finds each keyword
 * by the row its value is stored under. Names, ranges and a draft's text are converted from the
 * code page, because JSON strings must be UTF-8; keyword names and value words go in as they
 * stand.
 */
#include "tool_support/catalog_json.h"

#include "core/catalog/catalog_names.h"
#include "core/catalog/header_words.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/product_catalog.h"
#include "core/catalog/value_rules.h"
#include "core/read/secret_text.h"

using nlohmann::json;

namespace {

// Fixed words or list items decide the kind before valueKind is looked at, so an entry that has
// them is never called an integer, a real or text.
const char* KindOf(const KeywordEntry& entry)
{
    if (!ValueWords(entry).empty())
        return "words";
    if (!ListItems(entry).empty())
        return "list";
    switch (entry.valueKind) {
    case ValueKind::Integer: return "integer";
    case ValueKind::Real:    return "real";
    case ValueKind::Text:    return "text";
    }
    return "text";
}

json Names(const std::vector<std::string>& names, const CodePageText& codePage)
{
    // Starting from an array makes an empty list come out as [] and not as null.
    json list = json::array();
    for (const std::string& name : names)
        list.push_back(codePage.toUtf8(name));
    return list;
}

}  // namespace

json EditionsJson(const CodePageText& codePage)
{
    json editions = json::array();
    // Every row adds one object, so an object's position in the array is the edition row that
    // ComponentsJson and KeywordsJson take.
    for (ULONG row = 0; ProductCatalog[row].longNameId != 0; ++row)
        editions.push_back({{"name", codePage.toUtf8(EditionShortName(row))}, {"longName", codePage.toUtf8(EditionLongName(row))}});
    return editions;
}

// `edition` is used as an index unchecked: the caller passes an existing row.
json ComponentsJson(ULONG edition, const CodePageText& codePage)
{
    return Names(ComponentNames(ProductCatalog[edition].componentMask), codePage);
}

json KeywordsJson(ULONG edition, const CodePageText& codePage)
{
    json keywords = json::array();
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry) {
        if (!AppliesToEdition(*entry, ProductCatalog[edition].keywordBit))
            continue;
        char range[kRangeTextSize];
        RangeTextOf(*entry, range, sizeof range);
        // Words and list items share one array, and "kind" tells which they are. It stays empty
        // for a keyword that has neither.
        json words = json::array();
        for (const std::string_view word : ValueWords(*entry))
            words.push_back(std::string(word));
        for (const std::string_view item : ListItems(*entry))
            words.push_back(std::string(item));
        keywords.push_back({{"name", entry->name},
                            {"range", codePage.toUtf8(range)},
                            {"kind", KindOf(*entry)},
                            {"words", std::move(words)},
                            {"editions", Names(EditionShortNames(entry->editionMask), codePage)},
                            {"secret", IsSecretKeyword(*entry)}});
    }
    return keywords;
}

json DraftJson(const Draft& draft, const CodePageText& codePage, bool showSecrets)
{
    json values = json::object();
    for (const auto& [row, value] : draft.values) {
        const KeywordEntry& entry = KeywordCatalog[row];
        // An empty secret is shown as empty even when secrets are hidden, so a reader can tell it
        // from one that has a value.
        values[entry.name] = IsSecretKeyword(entry) && !showSecrets && !value.empty() ? std::string(kHiddenValue) : codePage.toUtf8(value);
    }
    // An option the draft does not state becomes null whatever its flag holds; a stated one
    // becomes the header's own yes or no word.
    const auto option = [](HeaderWord word, bool on, bool stated) {
        return stated ? json(on ? HeaderWordOf(word).yes : HeaderWordOf(word).no) : json(nullptr);
    };
    // Component bits are read against an edition's mask, so bits the edition does not offer are
    // dropped, and without an edition the list is empty.
    return {{"edition", draft.edition ? json(codePage.toUtf8(EditionShortName(*draft.edition))) : json(nullptr)},
            {"components", draft.edition ? Names(ComponentNames(draft.components & ProductCatalog[*draft.edition].componentMask), codePage) : json::array()},
            {"directory", draft.directory ? json(codePage.toUtf8(*draft.directory)) : json(nullptr)},
            {"options", {{"CFGUPDATE", option(HeaderWord::CfgUpdate, draft.cfgUpdate, draft.cfgUpdateStated)},
                         {"SAVEBACKUP", option(HeaderWord::SaveBackup, draft.saveBackup, draft.saveBackupStated)}}},
            {"values", std::move(values)}};
}
