#include "qv7resp/program_resources.h"
#include "core/resources/qv7resp.h"

// Every control of the main dialog leads to the one help panel, and so does extended help.
const HELPTABLE MainHelpTable[] = {
    // window      subtable            extended help
    {ID_MAIN_DLG,  IDH_MAIN_SUBTABLE,  IDH_MAIN_PANEL},
    {0, 0, 0},
};

const HELPSUBITEM MainHelpSubtable[] = {
    // control        panel
    {ID_SAVE,         IDH_MAIN_PANEL},
    {ID_EXIT,         IDH_MAIN_PANEL},
    {ID_HELP,         IDH_MAIN_PANEL},
    {ID_DIRECTORY,    IDH_MAIN_PANEL},
    {ID_CFGUPDATE,    IDH_MAIN_PANEL},
    {ID_SAVEBACKUP,   IDH_MAIN_PANEL},
    {ID_PRODUCT,      IDH_MAIN_PANEL},
    {ID_COMPONENTS,   IDH_MAIN_PANEL},
    {0, 0},
};
