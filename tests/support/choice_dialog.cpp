/*
 * Drives the program's main dialog for the tests by sending its controls the messages that a
 * user's choices lead to. The constructor loads the dialog and the destructor destroys it, and the
 * calls between them work on that one window. An edition has to be chosen before components, since
 * the choice fills their list. The file written at the end comes from the program's own writer,
 * which is given the dialog's window.
 */
#include "choice_dialog.h"

#include "control_queries.h"

#include "korvo/controls.h"
#include "korvo/dialogs.h"
#include "korvo/messages.h"
#include "korvo/resources.h"
#include "korvo/windows.h"
#include "core/resources/qv7resp.h"
#include "qv7resp/main_dialog.h"
#include "qv7resp/response_writer.h"

#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <iterator>

ChoiceDialog::ChoiceDialog()
    : hwnd_(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, MainDialogProc, NULLHANDLE, ID_MAIN_DLG, nullptr))
{
    // The dialog's first settings are posted; let them arrive now rather than in the middle of
    // whatever a test does next.
    QCoreApplication::sendPostedEvents();
}

ChoiceDialog::~ChoiceDialog()
{
    WinDestroyWindow(hwnd_);
}

// Compares whole names and takes the first match. When none matches, it returns false and leaves
// the selection as it was.
bool ChoiceDialog::chooseEdition(const std::string& longName)
{
    // Selecting the edition makes the dialog list its components, as when the user chooses it.
    const std::vector<std::string> editions = ItemTexts(hwnd_, ID_PRODUCT);
    for (std::size_t i = 0; i < editions.size(); ++i) {
        if (editions[i] == longName) {
            WinSendDlgItemMsg(hwnd_, ID_PRODUCT, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(i)), MPFROMLONG(TRUE));
            return true;
        }
    }
    return false;
}

// LIT_NONE in place of an index takes the selection away instead of moving it.
void ChoiceDialog::clearEdition()
{
    WinSendDlgItemMsg(hwnd_, ID_PRODUCT, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_NONE)), MPFROMLONG(FALSE));
}

// Stops at the first name that is not listed and returns false, with the names before it already
// selected. An empty list of names gives true.
bool ChoiceDialog::selectComponents(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        bool found = false;
        const std::vector<std::string> components = ItemTexts(hwnd_, ID_COMPONENTS);
        for (std::size_t i = 0; i < components.size(); ++i) {
            if (components[i] == name) {
                WinSendDlgItemMsg(hwnd_, ID_COMPONENTS, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(i)), MPFROMLONG(TRUE));
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// Each entry gets its own message. With no components listed the count is 0 and nothing is sent.
void ChoiceDialog::selectAllComponents()
{
    const std::size_t count = ItemTexts(hwnd_, ID_COMPONENTS).size();
    for (std::size_t i = 0; i < count; ++i)
        WinSendDlgItemMsg(hwnd_, ID_COMPONENTS, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(i)), MPFROMLONG(TRUE));
}

void ChoiceDialog::setDirectory(const std::string& text)
{
    WinSetDlgItemText(hwnd_, ID_DIRECTORY, text.c_str());
}

// Both boxes are set on each call, so a test that cares about one must still give the other.
void ChoiceDialog::setChecks(bool cfgUpdate, bool saveBackup)
{
    WinSendDlgItemMsg(hwnd_, ID_CFGUPDATE, BM_SETCHECK, MPFROMSHORT(cfgUpdate ? 1 : 0), MPVOID);
    WinSendDlgItemMsg(hwnd_, ID_SAVEBACKUP, BM_SETCHECK, MPFROMSHORT(saveBackup ? 1 : 0), MPVOID);
}

// Closing the stream before the file is read brings the buffered end of the text to disk. Binary
// reading keeps each "\r\n" as written. An empty result can mean that the file could not be
// opened.
std::string ChoiceDialog::writeFile(const std::string& path) const
{
    FILE* stream = std::fopen(path.c_str(), "w");
    if (stream == nullptr)
        return {};
    WriteResponseFile(hwnd_, stream);
    std::fclose(stream);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ChoiceDialog::show()
{
    WinShowWindow(hwnd_, TRUE);
}
