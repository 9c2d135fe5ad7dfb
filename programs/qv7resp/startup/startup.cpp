#include "qv7resp/startup.h"

#include "qv7resp/globals.h"
#include "qv7resp/main_dialog.h"
#include "korvo/anchor.h"
#include "korvo/code_page.h"
#include "korvo/dialogs.h"
#include "korvo/help.h"
#include "korvo/process.h"
#include "korvo/resources.h"
#include "korvo/switch_list.h"
#include "core/resources/qv7resp.h"

#include <cstring>

namespace {

constexpr int kTitleSize = 100;
const char* const kHelpLibraryName = "QV7RESP.HLP";

// When the ranges cannot be had, the table stays all zeros: every byte is a character of its own.
void ReadLeadByteRanges()
{
    const COUNTRYCODE current{0, 0};
    DosQueryDBCSEnv(sizeof g_dbcsLeadRanges, &current, reinterpret_cast<PCHAR>(g_dbcsLeadRanges.data()));
}

// The help library beside the executable, whatever the current directory is. Without the
// executable's path the name stands alone; a directory too long to hold the name as well leaves
// no name at all, so that help says it is not available rather than reading another file.
void BuildHelpLibraryPath(char (&path)[CCHMAXPATH])
{
    PTIB thread = nullptr;
    PPIB process = nullptr;
    DosGetInfoBlocks(&thread, &process);
    char* lastSeparator = nullptr;
    if (DosQueryModuleName(process->pib_hmte, CCHMAXPATH, path) == NO_ERROR)
        lastSeparator = std::strrchr(path, '/');
    if (lastSeparator == nullptr)
        path[0] = '\0';
    else
        lastSeparator[1] = '\0';
    if (std::strlen(path) + std::strlen(kHelpLibraryName) >= CCHMAXPATH)
        path[0] = '\0';
    else
        std::strcat(path, kHelpLibraryName);
}

HWND CreateHelp(char* title, char* libraryPath)
{
    HELPINIT init{};
    init.cb = sizeof init;
    init.ulReturnCode = 0;
    init.pszTutorialName = nullptr;
    init.phtHelpTable = HelpTableResourceId(IDH_HELP_TABLE);
    init.hmodHelpTableModule = NULLHANDLE;
    init.hmodAccelActionBarModule = NULLHANDLE;
    init.idAccelTable = 0;
    init.idActionBar = 0;
    init.pszHelpWindowTitle = title;
    init.fShowPanelId = 0;
    init.pszHelpLibraryName = libraryPath;
    return WinCreateHelpInstance(g_hab, &init);
}

void ListInTaskList(HWND hwndDlg)
{
    SWCNTRL entry{};
    entry.hwnd = hwndDlg;
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    entry.bProgType = PROG_PM;
    WinAddSwitchEntry(&entry);
}

}  // namespace

int Qv7RespMain()
{
    ReadLeadByteRanges();
    g_hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(g_hab, 0);

    char helpLibrary[CCHMAXPATH];
    BuildHelpLibraryPath(helpLibrary);
    char title[kTitleSize];
    WinLoadString(g_hab, NULLHANDLE, IDS_TITLE, kTitleSize, title);
    const HWND help = CreateHelp(title, helpLibrary);

    const HWND hwndDlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, MainDialogProc, NULLHANDLE, ID_MAIN_DLG, nullptr);
    ListInTaskList(hwndDlg);
    if (help != NULLHANDLE)
        WinAssociateHelpInstance(help, hwndDlg);
    WinProcessDlg(hwndDlg);

    if (help != NULLHANDLE)
        WinDestroyHelpInstance(help);
    WinDestroyMsgQueue(hmq);
    WinTerminate(g_hab);
    return 0;
}
