// The program's own resource module: what NULLHANDLE names in every resource load.
#pragma once

#include "core/resources/string_table.h"
#include "korvo/resources.h"

extern const ResourceModule ProgramResources;

// The tables that make it up, besides the string table.
extern const TextResource MessageTable[];
extern const DLGTITEM MainDialogTemplate[];
extern const HELPTABLE MainHelpTable[];
extern const HELPSUBITEM MainHelpSubtable[];
