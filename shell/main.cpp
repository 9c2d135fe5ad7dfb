#include "dialog/globals.h"
#include "korvo/anchor.h"
#include "korvo/dialogs.h"
#include "korvo/resources.h"
#include "resources/program_resources.h"
#include "resources/qv7resp.h"

int main()
{
    KorvoBindProgramResources(ProgramResources);
    g_hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(g_hab, 0);
    const HWND hwndDlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, ID_MAIN_DLG, nullptr);
    WinProcessDlg(hwndDlg);
    WinDestroyMsgQueue(hmq);
    WinTerminate(g_hab);
    return 0;
}
