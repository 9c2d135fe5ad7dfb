#include "choice_dialog.h"

#include "korvo/controls.h"
#include "korvo/dialogs.h"
#include "korvo/messages.h"
#include "korvo/resources.h"
#include "korvo/windows.h"
#include "dialog/globals.h"
#include "resources/qv7resp.h"
#include "response/product_catalog.h"

namespace {

std::string ItemText(HWND hwnd, ULONG id, SHORT index)
{
    char text[100] = "";
    WinSendDlgItemMsg(hwnd, id, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(index), sizeof text), MPFROMP(text));
    return text;
}

SHORT ItemCount(HWND hwnd, ULONG id)
{
    return static_cast<SHORT>(SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
}

}  // namespace

ChoiceDialog::ChoiceDialog()
    : hwnd_(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, ID_MAIN_DLG, nullptr))
{
    for (ULONG row = 0; ProductCatalog[row].longNameId != 0; ++row) {
        char name[100];
        WinLoadString(g_hab, NULLHANDLE, ProductCatalog[row].longNameId, sizeof name, name);
        const MRESULT index = WinSendDlgItemMsg(hwnd_, ID_PRODUCT, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_SORTASCENDING)), MPFROMP(name));
        WinSendDlgItemMsg(hwnd_, ID_PRODUCT, LM_SETITEMHANDLE, MPFROMSHORT(SHORT1FROMMR(index)), MPFROMLONG(row));
    }
    setChecks(true, false);
}

ChoiceDialog::~ChoiceDialog()
{
    WinDestroyWindow(hwnd_);
}

bool ChoiceDialog::chooseEdition(const std::string& longName)
{
    for (SHORT i = 0; i < ItemCount(hwnd_, ID_PRODUCT); ++i) {
        if (ItemText(hwnd_, ID_PRODUCT, i) != longName)
            continue;
        WinSendDlgItemMsg(hwnd_, ID_PRODUCT, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(i)), MPFROMLONG(TRUE));
        const ULONG row = LONGFROMMR(WinSendDlgItemMsg(hwnd_, ID_PRODUCT, LM_QUERYITEMHANDLE, MPFROMSHORT(static_cast<USHORT>(i)), MPVOID));
        WinSendDlgItemMsg(hwnd_, ID_COMPONENTS, LM_DELETEALL, MPVOID, MPVOID);
        for (const ComponentEntry* component = ComponentCatalog; component->componentBit != 0; ++component) {
            if ((component->componentBit & ProductCatalog[row].componentMask) == 0)
                continue;
            char name[100];
            WinLoadString(g_hab, NULLHANDLE, component->nameId, sizeof name, name);
            WinSendDlgItemMsg(hwnd_, ID_COMPONENTS, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP(name));
        }
        return true;
    }
    return false;
}

bool ChoiceDialog::selectComponents(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        bool found = false;
        for (SHORT i = 0; i < ItemCount(hwnd_, ID_COMPONENTS); ++i) {
            if (ItemText(hwnd_, ID_COMPONENTS, i) == name) {
                WinSendDlgItemMsg(hwnd_, ID_COMPONENTS, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(i)), MPFROMLONG(TRUE));
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

void ChoiceDialog::selectAllComponents()
{
    for (SHORT i = 0; i < ItemCount(hwnd_, ID_COMPONENTS); ++i)
        WinSendDlgItemMsg(hwnd_, ID_COMPONENTS, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(i)), MPFROMLONG(TRUE));
}

void ChoiceDialog::setDirectory(const std::string& text)
{
    WinSendDlgItemMsg(hwnd_, ID_DIRECTORY, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH), MPVOID);
    WinSetDlgItemText(hwnd_, ID_DIRECTORY, text.c_str());
}

void ChoiceDialog::setChecks(bool cfgUpdate, bool saveBackup)
{
    WinSendDlgItemMsg(hwnd_, ID_CFGUPDATE, BM_SETCHECK, MPFROMSHORT(cfgUpdate ? 1 : 0), MPVOID);
    WinSendDlgItemMsg(hwnd_, ID_SAVEBACKUP, BM_SETCHECK, MPFROMSHORT(saveBackup ? 1 : 0), MPVOID);
}

void ChoiceDialog::show()
{
    WinShowWindow(hwnd_, TRUE);
}
