#include "core/choice/response_choice.h"

#include "core/catalog/keyword_catalog.h"
#include "core/catalog/product_catalog.h"
#include "core/resources/qv7resp.h"
#include "core/resources/string_table.h"

namespace {

// The comment lines the choice carries for the assignment of `keyword` to `value`.
bool WriteExceptions(const ResponseChoice& choice, FILE* stream, PCSZ keyword, PCSZ value)
{
    if (choice.exceptions == nullptr)
        return true;
    const auto found = choice.exceptions->find(ExceptionKey(keyword, value));
    if (found == choice.exceptions->end())
        return true;
    for (const std::string& line : found->second) {
        if (std::fprintf(stream, "%s\r\n", line.c_str()) < 0)
            return false;
    }
    return true;
}

bool WriteAssignment(const ResponseChoice& choice, FILE* stream, PCSZ keyword, PCSZ value)
{
    return WriteExceptions(choice, stream, keyword, value) && std::fprintf(stream, "%-18s= %s\r\n", keyword, value) >= 0;
}

// The header, up to the empty line that closes it.
bool WriteHeader(const ResponseChoice& choice, FILE* stream)
{
    const ProductEntry& edition = ProductCatalog[choice.edition];
    if (std::fprintf(stream, "* %s\r\n\r\n", StringText(edition.longNameId).c_str()) < 0)
        return false;
    if (choice.hasDirectory && !WriteAssignment(choice, stream, "FILE", choice.directory))
        return false;

    if (!WriteAssignment(choice, stream, "COMP", StringText(edition.shortNameId).c_str()))
        return false;
    for (const ComponentEntry* component = ComponentCatalog; component->componentBit != 0; ++component) {
        if ((component->componentBit & choice.components) == 0)
            continue;
        if (!WriteAssignment(choice, stream, "COMP", StringText(component->nameId).c_str()))
            return false;
    }

    return WriteAssignment(choice, stream, "OVERWRITE", "YES") &&
           WriteAssignment(choice, stream, "CFGUPDATE", choice.cfgUpdate ? "AUTO" : "MANUAL") &&
           WriteExceptions(choice, stream, "SAVEBACKUP", "") &&
           std::fprintf(stream, "%-18s= %s\r\n\r\n", "SAVEBACKUP", choice.saveBackup ? "YES" : "NO") >= 0;
}

// One line per keyword of the edition, in catalogue order: its comment with the valid range, or,
// with a value, an assignment whose '=' stands in the comments' column.
bool WriteKeywordSection(const ResponseChoice& choice, FILE* stream)
{
    const ProductEntry& edition = ProductCatalog[choice.edition];
    const std::string orWord = StringText(IDS_OR, kOrWordSize);
    char range[kRangeTextSize];
    for (ULONG row = 0; KeywordCatalog[row].name != nullptr; ++row) {
        const KeywordEntry& entry = KeywordCatalog[row];
        if (!AppliesToEdition(entry, edition.keywordBit))
            continue;
        const PCSZ value = choice.keywordValues != nullptr ? choice.keywordValues[row] : nullptr;
        if (value != nullptr) {
            if (!WriteExceptions(choice, stream, entry.name, value) || std::fprintf(stream, "%-19s= %s\r\n", entry.name, value) < 0)
                return false;
            continue;
        }
        RangeText(entry, orWord.c_str(), range, sizeof range);
        if (std::fprintf(stream, "*%-18s= %s", entry.name, range) < 0)
            return false;
    }
    return true;
}

}  // namespace

std::string ExceptionKey(std::string_view keyword, std::string_view value)
{
    std::string key(keyword);
    if (keyword == "COMP")
        key.append(" ").append(value);
    return key;
}

bool WriteResponseChoice(const ResponseChoice& choice, FILE* stream)
{
    // A full disk or a file-size limit often shows only when the buffered bytes are flushed, so
    // the flush belongs to the write: without it a lost file could pass for a saved one.
    return WriteHeader(choice, stream) && WriteKeywordSection(choice, stream) && std::fflush(stream) == 0 &&
           !std::ferror(stream);
}
