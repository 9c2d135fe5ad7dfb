/*
 * Reads lists, combo boxes, text controls and buttons of a dialog by sending each control a query
 * through the window system, and turns the replies into standard C++ values.
 */
#include "control_queries.h"

#include "korvo/messages.h"
#include "korvo/windows.h"

std::vector<std::string> ItemTexts(HWND dialog, ULONG id)
{
    std::vector<std::string> texts;
    const auto count = static_cast<SHORT>(SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
    for (SHORT i = 0; i < count; ++i) {
        // Starts out empty, and holds at most 99 characters of an item plus the terminator.
        char text[100] = "";
        WinSendDlgItemMsg(dialog, id, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(i), sizeof text), MPFROMP(text));
        texts.push_back(text);
    }
    return texts;
}

SHORT Selection(HWND dialog, ULONG id, SHORT after)
{
    // Passing one result back as `after` steps through a multiple selection.
    return static_cast<SHORT>(
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(after)), MPVOID)));
}

std::string DialogItemText(HWND dialog, ULONG id)
{
    char text[CCHMAXPATH] = "";
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    return text;
}

USHORT CheckState(HWND dialog, ULONG id)
{
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID));
}
