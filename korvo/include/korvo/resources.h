// The program's resources: constant tables that the window system loads by id, as it would load
// them from the executable file.
#pragma once

#include "core/base/text_resource.h"
#include "korvo/dialog_template.h"
#include "korvo/types.h"

// Help: the help table maps a window to its subtable and extended-help panel, and the subtable
// maps each control of that window to a panel. Tables end with a row of zeros.
struct HELPTABLE {
    USHORT idAppWindow;
    USHORT idSubtable;
    USHORT idExtPanel;
};
struct HELPSUBITEM {
    USHORT idControl;
    USHORT idPanel;
};
struct HelpTableResource {
    ULONG id;
    const HELPTABLE* entries;
};
struct HelpSubtableResource {
    ULONG id;
    const HELPSUBITEM* items;
};

// Everything a program module holds. Each list ends with a row whose id is 0.
struct ResourceModule {
    const TextResource* strings;
    const TextResource* messages;
    const DialogResource* dialogs;
    const HelpTableResource* helpTables;
    const HelpSubtableResource* helpSubtables;
};

// Makes `module` the program's own module, the one NULLHANDLE names. The program's entry point
// does this once, before anything loads a resource.
void KorvoBindProgramResources(const ResourceModule& module);
const ResourceModule* KorvoProgramResources();

// Copy string or message `id` into `pchBuffer`, cut to `cchMax` - 1 bytes and NUL-terminated.
// Both answer the number of bytes copied: 0, with an empty buffer, when there is no such resource.
LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
ULONG WinLoadMessage(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
