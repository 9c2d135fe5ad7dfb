// The main dialog, built from its template with its own procedure, for tests and benchmarks that
// need a choice to write.
#pragma once

#include "korvo/types.h"

#include <string>
#include <vector>

class ChoiceDialog {
public:
    ChoiceDialog();
    ~ChoiceDialog();
    ChoiceDialog(const ChoiceDialog&) = delete;
    ChoiceDialog& operator=(const ChoiceDialog&) = delete;

    HWND hwnd() const { return hwnd_; }

    // Selects the edition whose list text is `longName`, which lists its components, none
    // selected. False when there is no such edition.
    bool chooseEdition(const std::string& longName);
    // Leaves the edition list with nothing selected.
    void clearEdition();
    // False when one of the names is not in the list.
    bool selectComponents(const std::vector<std::string>& names);
    void selectAllComponents();
    void setDirectory(const std::string& text);
    void setChecks(bool cfgUpdate, bool saveBackup);
    // Shows the dialog, not modally, so that its controls can take the focus.
    void show();
    // Writes the dialog's current choice with the program's writer to a new file at `path` and
    // answers the file's bytes.
    std::string writeFile(const std::string& path) const;

private:
    HWND hwnd_;
};
