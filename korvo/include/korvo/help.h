// The help manager: help instances built from the program's help tables and a help library file.
#pragma once

#include "korvo/resources.h"
#include "korvo/types.h"

using PHELPTABLE = const HELPTABLE*;

// A help table named by its resource number instead of its address.
inline PHELPTABLE HelpTableResourceId(USHORT id)
{
    return reinterpret_cast<PHELPTABLE>(static_cast<std::uintptr_t>(0xFFFF0000u | id));
}

struct HELPINIT {
    ULONG cb;                        // sizeof(HELPINIT)
    ULONG ulReturnCode;              // set by WinCreateHelpInstance: 0, or why the library is unusable
    PSZ pszTutorialName;             // unused: no tutorial
    PHELPTABLE phtHelpTable;         // the help table, usually HelpTableResourceId(id)
    HMODULE hmodHelpTableModule;     // where a help table named by number lives; 0: the program
    HMODULE hmodAccelActionBarModule;
    ULONG idAccelTable;
    ULONG idActionBar;
    PSZ pszHelpWindowTitle;
    ULONG fShowPanelId;              // nonzero: panel numbers show in the help window's title
    PSZ pszHelpLibraryName;          // the help library file
};

inline constexpr ULONG HMERR_NO_ERROR = 0;
inline constexpr ULONG HMERR_LOAD_HELP_LIBRARY = 0x1001;  // missing, unreadable or not a help library
inline constexpr ULONG HMERR_NO_HELP_TABLE = 0x1002;

// Reads the help library named in `phinitHMInitStructure` and finds its help table. Answers the
// help instance, or NULLHANDLE when there is no window system. An instance whose library could
// not be read still answers help requests, by saying plainly that help is not available.
HWND WinCreateHelpInstance(HAB hab, HELPINIT* phinitHMInitStructure);

// Makes WM_HELP from the dialog `hwndApp` and its controls show the instance's panels.
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);

// Closes the instance's help window and forgets the instance.
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
