// The program's own resource module: what NULLHANDLE names in every resource load.
#pragma once

#include "korvo/resources.h"

extern const ResourceModule ProgramResources;

// The tables that make it up.
extern const TextResource StringTable[];
extern const TextResource MessageTable[];
extern const DLGTITEM MainDialogTemplate[];
extern const HELPTABLE MainHelpTable[];
extern const HELPSUBITEM MainHelpSubtable[];
