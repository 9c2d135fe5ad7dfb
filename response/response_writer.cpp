#include "response/response_writer.h"

#include "messages/show_message.h"
#include "korvo/controls.h"
#include "korvo/messages.h"
#include "korvo/resources.h"
#include "korvo/windows.h"
#include "program/globals.h"
#include "resources/qv7resp.h"
#include "catalog/keyword_catalog.h"
#include "catalog/product_catalog.h"

#include <cstring>

namespace {

constexpr int kTextSize = 100;
constexpr int kOrWordSize = 16;

SHORT QueryListSelection(HWND hwndDlg, ULONG id, SHORT after)
{
    return static_cast<SHORT>(SHORT1FROMMR(
        WinSendDlgItemMsg(hwndDlg, id, LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(after)), MPVOID)));
}

void QueryItemText(HWND hwndDlg, ULONG id, SHORT index, char (&text)[kTextSize])
{
    WinSendDlgItemMsg(hwndDlg, id, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(index), kTextSize),
                      MPFROMP(text));
}

bool IsChecked(HWND hwndDlg, ULONG id)
{
    return SHORT1FROMMR(WinSendDlgItemMsg(hwndDlg, id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
}

bool WriteAssignment(FILE* stream, PCSZ keyword, PCSZ value)
{
    return std::fprintf(stream, "%-18s= %s\r\n", keyword, value) >= 0;
}

// The header, up to the empty line that closes it. Stops at the first line that cannot be
// written and answers false.
bool WriteHeader(HWND hwndDlg, FILE* stream, SHORT editionItem, const ProductEntry& edition)
{
    char text[kTextSize];
    QueryItemText(hwndDlg, ID_PRODUCT, editionItem, text);
    if (std::fprintf(stream, "* %s\r\n\r\n", text) < 0)
        return false;

    char directory[CCHMAXPATH];
    if (WinQueryDlgItemText(hwndDlg, ID_DIRECTORY, CCHMAXPATH, directory) > 0 &&
        !WriteAssignment(stream, "FILE", directory + std::strspn(directory, " ")))
        return false;

    WinLoadString(g_hab, NULLHANDLE, edition.shortNameId, kTextSize, text);
    if (!WriteAssignment(stream, "COMP", text))
        return false;
    for (SHORT item = QueryListSelection(hwndDlg, ID_COMPONENTS, LIT_FIRST); item != LIT_NONE;
         item = QueryListSelection(hwndDlg, ID_COMPONENTS, item)) {
        QueryItemText(hwndDlg, ID_COMPONENTS, item, text);
        if (!WriteAssignment(stream, "COMP", text))
            return false;
    }

    return WriteAssignment(stream, "OVERWRITE", "YES") &&
           WriteAssignment(stream, "CFGUPDATE", IsChecked(hwndDlg, ID_CFGUPDATE) ? "AUTO" : "MANUAL") &&
           std::fprintf(stream, "%-18s= %s\r\n\r\n", "SAVEBACKUP", IsChecked(hwndDlg, ID_SAVEBACKUP) ? "YES" : "NO") >= 0;
}

// One commented line per keyword of the edition, in catalogue order. Stops at the first line
// that cannot be written and answers false.
bool WriteKeywordSection(FILE* stream, const ProductEntry& edition)
{
    char orWord[kOrWordSize];
    WinLoadString(g_hab, NULLHANDLE, IDS_OR, kOrWordSize, orWord);
    char range[kRangeTextSize];
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry) {
        if (!AppliesToEdition(*entry, edition.keywordBit))
            continue;
        RangeText(*entry, orWord, range, sizeof range);
        if (std::fprintf(stream, "*%-18s= %s", entry->name, range) < 0)
            return false;
    }
    return true;
}

}  // namespace

void WriteResponseFile(HWND hwndDlg, FILE* stream)
{
    const SHORT editionItem = QueryListSelection(hwndDlg, ID_PRODUCT, LIT_FIRST);
    if (editionItem == LIT_NONE)
        return;
    const ULONG row = LONGFROMMR(
        WinSendDlgItemMsg(hwndDlg, ID_PRODUCT, LM_QUERYITEMHANDLE, MPFROMSHORT(static_cast<USHORT>(editionItem)), MPVOID));
    const ProductEntry& edition = ProductCatalog[row];

    // A full disk or a file-size limit often shows only when the buffered bytes are flushed, so
    // the flush belongs to the write: without it a lost file could pass for a saved one.
    const bool written = WriteHeader(hwndDlg, stream, editionItem, edition) && WriteKeywordSection(stream, edition) &&
                         std::fflush(stream) == 0 && !std::ferror(stream);
    if (!written)
        ReportSaveError();
}
