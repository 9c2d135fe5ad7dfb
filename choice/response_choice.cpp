#include "choice/response_choice.h"

#include "catalog/keyword_catalog.h"
#include "catalog/product_catalog.h"
#include "korvo/resources.h"
#include "program/globals.h"
#include "resources/qv7resp.h"

namespace {

constexpr int kTextSize = 100;
constexpr int kOrWordSize = 16;

bool WriteAssignment(FILE* stream, PCSZ keyword, PCSZ value)
{
    return std::fprintf(stream, "%-18s= %s\r\n", keyword, value) >= 0;
}

// The header, up to the empty line that closes it.
bool WriteHeader(const ResponseChoice& choice, FILE* stream)
{
    const ProductEntry& edition = ProductCatalog[choice.edition];
    char text[kTextSize];
    WinLoadString(g_hab, NULLHANDLE, edition.longNameId, kTextSize, text);
    if (std::fprintf(stream, "* %s\r\n\r\n", text) < 0)
        return false;
    if (choice.hasDirectory && !WriteAssignment(stream, "FILE", choice.directory))
        return false;

    WinLoadString(g_hab, NULLHANDLE, edition.shortNameId, kTextSize, text);
    if (!WriteAssignment(stream, "COMP", text))
        return false;
    for (const ComponentEntry* component = ComponentCatalog; component->componentBit != 0; ++component) {
        if ((component->componentBit & choice.components) == 0)
            continue;
        WinLoadString(g_hab, NULLHANDLE, component->nameId, kTextSize, text);
        if (!WriteAssignment(stream, "COMP", text))
            return false;
    }

    return WriteAssignment(stream, "OVERWRITE", "YES") &&
           WriteAssignment(stream, "CFGUPDATE", choice.cfgUpdate ? "AUTO" : "MANUAL") &&
           std::fprintf(stream, "%-18s= %s\r\n\r\n", "SAVEBACKUP", choice.saveBackup ? "YES" : "NO") >= 0;
}

// One line per keyword of the edition, in catalogue order: its comment with the valid range, or,
// with a value, an assignment whose '=' stands in the comments' column.
bool WriteKeywordSection(const ResponseChoice& choice, FILE* stream)
{
    const ProductEntry& edition = ProductCatalog[choice.edition];
    char orWord[kOrWordSize];
    WinLoadString(g_hab, NULLHANDLE, IDS_OR, kOrWordSize, orWord);
    char range[kRangeTextSize];
    for (ULONG row = 0; KeywordCatalog[row].name != nullptr; ++row) {
        const KeywordEntry& entry = KeywordCatalog[row];
        if (!AppliesToEdition(entry, edition.keywordBit))
            continue;
        const PCSZ value = choice.keywordValues != nullptr ? choice.keywordValues[row] : nullptr;
        if (value != nullptr) {
            if (std::fprintf(stream, "%-19s= %s\r\n", entry.name, value) < 0)
                return false;
            continue;
        }
        RangeText(entry, orWord, range, sizeof range);
        if (std::fprintf(stream, "*%-18s= %s", entry.name, range) < 0)
            return false;
    }
    return true;
}

}  // namespace

bool WriteResponseChoice(const ResponseChoice& choice, FILE* stream)
{
    // A full disk or a file-size limit often shows only when the buffered bytes are flushed, so
    // the flush belongs to the write: without it a lost file could pass for a saved one.
    return WriteHeader(choice, stream) && WriteKeywordSection(choice, stream) && std::fflush(stream) == 0 &&
           !std::ferror(stream);
}
