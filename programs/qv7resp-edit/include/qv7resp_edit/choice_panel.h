// The choice the file's header states: edition, its components, the install directory (checked as
// it is typed) and the two options. A change of edition that would drop components or values is
// made only when the user agrees.
#pragma once

#include "qv7resp_edit/edit_document.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

class ChoicePanel : public QWidget {
public:
    // Changes `document` as the user asks; the document tells whoever shows it.
    ChoicePanel(EditDocument& document, QWidget* parent);

    // Shows the document's choice again, as after opening another file or an undo; what shows it
    // already (the text being typed, the component being ticked) is left as it is.
    void load();
    // Makes the component list `rows` whole rows high.
    void fitComponents(int rows);

    QComboBox* edition() const { return edition_; }
    QListWidget* components() const { return components_; }
    QLineEdit* directory() const { return directory_; }
    QLabel* directoryProblem() const { return directoryProblem_; }
    QCheckBox* cfgUpdate() const { return cfgUpdate_; }
    QCheckBox* saveBackup() const { return saveBackup_; }

private:
    void chooseEdition(int item);
    void loadComponents();
    void showDirectoryProblem();

    EditDocument& document_;
    QComboBox* edition_ = nullptr;
    QListWidget* components_ = nullptr;
    QLineEdit* directory_ = nullptr;
    QLabel* directoryProblem_ = nullptr;
    QCheckBox* cfgUpdate_ = nullptr;
    QCheckBox* saveBackup_ = nullptr;
    bool loading_ = false;
    ULONG offered_ = ~0u;  // the components listed: those of this edition
};
