/*
 * Ties the tables into one module: numeric ids lead to the dialog and help tables, and a zero id
 * with a null pointer ends each list here.
 */
#include "qv7resp/program_resources.h"
#include "core/resources/qv7resp.h"

namespace {

const DialogResource kDialogs[] = {
    {ID_MAIN_DLG, MainDialogTemplate},
    {0, nullptr},
};

const HelpTableResource kHelpTables[] = {
    {IDH_HELP_TABLE, MainHelpTable},
    {0, nullptr},
};

const HelpSubtableResource kHelpSubtables[] = {
    {IDH_MAIN_SUBTABLE, MainHelpSubtable},
    {0, nullptr},
};

}  // namespace

const ResourceModule ProgramResources = {StringTable, MessageTable, kDialogs, kHelpTables, kHelpSubtables};
