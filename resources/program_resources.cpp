/*
 * Ties the text tables and the main dialog's template into the module main() binds.
 */
#include "resources/program_resources.h"
#include "resources/qv7resp.h"

namespace {

const DialogResource kDialogs[] = {
    {ID_MAIN_DLG, MainDialogTemplate},
    {0, nullptr},
};

}  // namespace

const ResourceModule ProgramResources = {StringTable, MessageTable, kDialogs, nullptr, nullptr};
