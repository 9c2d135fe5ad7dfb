/*
 * Turns the state of the dialog's controls into a response file on the caller's stream.
 * WriteResponseFile finds the chosen edition's row, GatherChoice reads the other controls into a
 * ResponseChoice, and WriteResponseChoice does the writing. A failure goes through
 * ReportSaveError, which empties g_savePath, so the caller can tell from the path that it has been
 * reported.
 */
#include "qv7resp/response_writer.h"

#include "core/catalog/product_catalog.h"
#include "core/choice/response_choice.h"
#include "korvo/controls.h"
#include "korvo/messages.h"
#include "korvo/resources.h"
#include "korvo/windows.h"
#include "qv7resp/show_message.h"
#include "qv7resp/globals.h"
#include "core/resources/qv7resp.h"

#include <cstring>

namespace {

constexpr int kTextSize = 100;

// `after` is LIT_FIRST for the first selected item, or an item's index for the next selected one.
// The answer is made signed so that it can equal LIT_NONE.
SHORT QueryListSelection(HWND hwndDlg, ULONG id, SHORT after)
{
    return static_cast<SHORT>(SHORT1FROMMR(
        WinSendDlgItemMsg(hwndDlg, id, LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(after)), MPVOID)));
}

bool IsChecked(HWND hwndDlg, ULONG id)
{
    return SHORT1FROMMR(WinSendDlgItemMsg(hwndDlg, id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
}

// The component whose name the list shows as `text`, of those the edition offers; 0 for none.
ULONG ComponentNamed(const char* text, ULONG offered)
{
    char name[kTextSize];
    for (const ComponentEntry* component = ComponentCatalog; component->componentBit != 0; ++component) {
        WinLoadString(g_hab, NULLHANDLE, component->nameId, kTextSize, name);
        // A name counts only if the edition offers it, so a component of the same name outside the
        // mask is passed over.
        if ((component->componentBit & offered) != 0 && std::strcmp(name, text) == 0)
            return component->componentBit;
    }
    return 0;
}

// The choice the dialog's controls show, for edition row `row`.
void GatherChoice(HWND hwndDlg, ULONG row, ResponseChoice& choice)
{
    choice.edition = row;
    choice.components = 0;
    // Each item found is where the next search starts: with items 0 and 2 selected, the queries
    // answer 0, 2 and LIT_NONE.
    for (SHORT item = QueryListSelection(hwndDlg, ID_COMPONENTS, LIT_FIRST); item != LIT_NONE;
         item = QueryListSelection(hwndDlg, ID_COMPONENTS, item)) {
        char text[kTextSize];
        WinSendDlgItemMsg(hwndDlg, ID_COMPONENTS, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(item), kTextSize),
                          MPFROMP(text));
        choice.components |= ComponentNamed(text, ProductCatalog[row].componentMask);
    }

    char directory[CCHMAXPATH];
    choice.hasDirectory = WinQueryDlgItemText(hwndDlg, ID_DIRECTORY, CCHMAXPATH, directory) > 0 ? TRUE : FALSE;
    // Leading spaces are skipped, so "  C:\X" is stored as "C:\X".
    std::strcpy(choice.directory, choice.hasDirectory ? directory + std::strspn(directory, " ") : "");
    choice.cfgUpdate = IsChecked(hwndDlg, ID_CFGUPDATE) ? TRUE : FALSE;
    choice.saveBackup = IsChecked(hwndDlg, ID_SAVEBACKUP) ? TRUE : FALSE;
    choice.keywordValues = nullptr;
}

}  // namespace

void WriteResponseFile(HWND hwndDlg, FILE* stream)
{
    const SHORT editionItem = QueryListSelection(hwndDlg, ID_PRODUCT, LIT_FIRST);
    if (editionItem == LIT_NONE)
        return;
    // The item's handle, not its position in the list, is the row in ProductCatalog, so the two
    // orders need not agree.
    const ULONG row = LONGFROMMR(
        WinSendDlgItemMsg(hwndDlg, ID_PRODUCT, LM_QUERYITEMHANDLE, MPFROMSHORT(static_cast<USHORT>(editionItem)), MPVOID));

    ResponseChoice choice;
    GatherChoice(hwndDlg, row, choice);
    if (!WriteResponseChoice(choice, stream))
        ReportSaveError();
}
