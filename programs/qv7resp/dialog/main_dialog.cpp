/*
 * Runs the main dialog by routing its messages to the functions below. Setup fills the edition
 * list and stores each edition's catalogue row as its item handle. A change of selection reads
 * that handle back and rebuilds the component list from the row's mask. The save command goes on
 * to the file only after the directory check has accepted the field.
 */
#include "qv7resp/main_dialog.h"

#include "qv7resp/globals.h"
#include "qv7resp/install_directory.h"
#include "qv7resp/save_command.h"
#include "korvo/controls.h"
#include "korvo/dialogs.h"
#include "korvo/messages.h"
#include "korvo/resources.h"
#include "korvo/windows.h"
#include "core/resources/qv7resp.h"
#include "core/catalog/product_catalog.h"

namespace {

constexpr int kTextSize = 100;

}  // namespace

MRESULT MainDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:  InitMainDialog(hwnd);           return MRFROMLONG(TRUE);
    case WM_CONTROL:  OnProductNotify(hwnd, mp1);     return MRFROMLONG(TRUE);
    // Answered here for every command, since WinDefDlgProc would dismiss the dialog on one.
    case WM_COMMAND:  OnMainDialogCommand(hwnd, mp1); return MRFROMLONG(TRUE);
    default:          return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

void InitMainDialog(HWND hwnd)
{
    for (ULONG row = 0; ProductCatalog[row].longNameId != 0; ++row) {
        char name[kTextSize];
        WinLoadString(g_hab, NULLHANDLE, ProductCatalog[row].longNameId, kTextSize, name);
        // The list sorts as it inserts, so the index answered need not be the row: row 2 may land
        // at index 0. The handle set below stays with its item when later insertions move it.
        const auto index = static_cast<SHORT>(SHORT1FROMMR(WinSendDlgItemMsg(
            hwnd, ID_PRODUCT, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_SORTASCENDING)), MPFROMP(name))));
        // An edition that could not be added is left out; the others still carry their own rows.
        if (index == LIT_ERROR || index == LIT_MEMERROR)
            continue;
        WinSendDlgItemMsg(hwnd, ID_PRODUCT, LM_SETITEMHANDLE, MPFROMSHORT(static_cast<USHORT>(index)), MPFROMLONG(row));
    }

    // Posted, not sent: they take effect once the dialog runs, in this order.
    WinPostMsg(WinWindowFromID(hwnd, ID_PRODUCT), LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
    WinPostMsg(WinWindowFromID(hwnd, ID_DIRECTORY), EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH), MPVOID);
    WinPostMsg(WinWindowFromID(hwnd, ID_CFGUPDATE), BM_SETCHECK, MPFROMSHORT(1), MPVOID);
}

void OnProductNotify(HWND hwnd, MPARAM mp1)
{
    // The list follows the selection, whoever changed it, so that it always shows exactly the
    // chosen edition's components.
    if (SHORT1FROMMP(mp1) != ID_PRODUCT || SHORT2FROMMP(mp1) != CBN_LBSELECT)
        return;
    const HWND products = WinWindowFromID(hwnd, ID_PRODUCT);
    const auto selected = static_cast<SHORT>(
        SHORT1FROMMR(WinSendMsg(products, LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(LIT_FIRST)), MPVOID)));
    // With nothing selected there is no handle to read, and the component list stays as it is.
    if (selected == LIT_NONE)
        return;
    const ULONG row = LONGFROMMR(WinSendMsg(products, LM_QUERYITEMHANDLE, MPFROMSHORT(static_cast<USHORT>(selected)), MPVOID));
    RefreshComponentList(hwnd, row);
}

void RefreshComponentList(HWND hwnd, ULONG productIndex)
{
    WinSendDlgItemMsg(hwnd, ID_COMPONENTS, LM_DELETEALL, MPVOID, MPVOID);
    const ULONG offered = ProductCatalog[productIndex].componentMask;
    for (const ComponentEntry* component = ComponentCatalog; component->componentBit != 0; ++component) {
        // Each component has its own bit in the edition's mask: with a mask of 5, bits 1 and 4 are
        // listed and bit 2 is passed over.
        if ((component->componentBit & offered) == 0)
            continue;
        char name[kTextSize];
        WinLoadString(g_hab, NULLHANDLE, component->nameId, kTextSize, name);
        // Appended rather than sorted, which keeps the catalogue's order.
        WinSendDlgItemMsg(hwnd, ID_COMPONENTS, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP(name));
    }
}

void OnMainDialogCommand(HWND hwnd, MPARAM mp1)
{
    switch (SHORT1FROMMP(mp1)) {
    case ID_SAVE:
        if (ValidateInstallDirectory(hwnd) == kDirectoryAccepted)
            SaveResponseFile(hwnd);
        break;
    case ID_EXIT:
        // Posted, so this command is finished before the close reaches MainDialogProc, whose
        // default case hands it to WinDefDlgProc.
        WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
        break;
    default:
        break;
    }
}
