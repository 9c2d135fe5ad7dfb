#include "korvo/controls.h"
#include "qv7resp/program_resources.h"
#include "core/resources/qv7resp.h"

// The main dialog, in dialog units from its lower-left corner. The order of the controls is the
// tab order, and WS_GROUP starts each group the arrow keys move within.
const DLGTITEM MainDialogTemplate[] = {
    // class         id              text                                          style                                                                  frame flags                 x    y    cx   cy
    {WC_FRAME,       ID_MAIN_DLG,    "OXM QV7 Create Installation Response File",  WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER,                FCF_TITLEBAR | FCF_SYSMENU, 24,  32,  290, 157},
    {WC_STATIC,      -1,             "Product:",                                   WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP,                    0,                          10,  135, 75,  8},
    {WC_COMBOBOX,    ID_PRODUCT,     "",                                           WS_VISIBLE | CBS_DROPDOWNLIST | WS_GROUP | WS_TABSTOP,                 0,                          90,  92,  190, 51},
    {WC_STATIC,      -1,             "Optional components:",                       WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK | WS_GROUP,     0,                          10,  104, 75,  16},
    {WC_LISTBOX,     ID_COMPONENTS,  "",                                           WS_VISIBLE | LS_MULTIPLESEL | WS_TABSTOP,                              0,                          90,  80,  190, 40},
    {WC_STATIC,      -1,             "File directory:",                            WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP,                    0,                          10,  65,  75,  8},
    {WC_ENTRYFIELD,  ID_DIRECTORY,   "C:\\ROZAVA",                                 WS_VISIBLE | ES_LEFT | ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP,         0,                          90,  65,  190, 8},
    {WC_BUTTON,      ID_CFGUPDATE,   "Update CONFIG.SYS",                          WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP,                             0,                          10,  45,  250, 8},
    {WC_BUTTON,      ID_SAVEBACKUP,  "Save backup if product is already installed", WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP,                            0,                          10,  30,  250, 8},
    {WC_BUTTON,      ID_SAVE,        "Save...",                                    WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP,       0,                          10,  5,   50,  14},
    {WC_BUTTON,      ID_EXIT,        "Exit",                                       WS_VISIBLE | BS_PUSHBUTTON,                                            0,                          70,  5,   50,  14},
    {WC_BUTTON,      ID_HELP,        "Help",                                       WS_VISIBLE | BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS,              0,                          130, 5,   50,  14},
    {0, 0, nullptr, 0, 0, 0, 0, 0, 0},
};
