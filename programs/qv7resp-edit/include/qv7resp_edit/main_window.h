// The editor's window: the choice the file's header states, the keywords of its edition as a
// table with a filter, the lines without a field and the problems in panes below, a menu with the
// usual shortcuts, and the count of problems in the status bar.
#pragma once

#include "qv7resp_edit/choice_panel.h"
#include "qv7resp_edit/disk_change_bar.h"
#include "qv7resp_edit/disk_watch.h"
#include "qv7resp_edit/edit_document.h"
#include "qv7resp_edit/keyword_filter.h"
#include "qv7resp_edit/keyword_model.h"
#include "qv7resp_edit/lines_panel.h"

#include <QMainWindow>
#include <QMessageBox>

#include <memory>
#include <optional>
#include <string>
#include <utility>

class QAction;
class QCheckBox;
class QDockWidget;
class QUndoStack;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;

// The window's document, in a base of its own: made before every widget of the window and gone
// only after the last, so that a widget that reads the document as it goes (a field that checks
// its text as it loses the focus while the window closes) never reads a document that is gone.
struct WindowDocument {
    explicit WindowDocument(EditDocument document) : document_(std::make_unique<EditDocument>(std::move(document))) {}
    std::unique_ptr<EditDocument> document_;
};

class MainWindow : private WindowDocument, public QMainWindow {
public:
    explicit MainWindow(EditDocument document);
    // The history goes first: its commands, and its last word on the clean state, are about the
    // document.
    ~MainWindow() override;

    const EditDocument& document() const { return *document_; }
    ChoicePanel* choice() const { return choice_; }
    QTableView* table() const { return table_; }
    QLineEdit* nameFilter() const { return nameFilter_; }
    QCheckBox* filledInOnly() const { return filledInOnly_; }
    LinesPanel* lines() const { return lines_; }
    // Every problem the checker finds in the file as it would be saved. Activating one goes to the
    // field at fault.
    QListWidget* problems() const { return problems_; }
    // The status bar's count of problems and of lines without a field.
    QLabel* summary() const { return summary_; }
    // Every change the user made since the file was opened, to be undone and made again.
    QUndoStack* undoStack() const { return undoStack_; }
    // Shown while the file on disk is not the one opened or last saved here.
    DiskChangeBar* diskBar() const { return diskBar_; }
    // Looks at the file on disk now, as the window does when the system says it changed and when
    // the window is active again; shows the bar when it is no longer the one opened or saved.
    void checkDisk();
    // Loads the file again from disk, once the user agrees to lose the changes not saved.
    bool revert();

    // Asks to save unsaved changes first; then starts a new file, or opens `path` (the file's
    // name as the system has it, bytes that need not be valid text).
    void newFile();
    bool openFile(const std::string& path);
    // Keeps the changes not saved in the file's recovery copy: what a signal that ends the program
    // does first, whatever box is open.
    void keepRecoveryCopy();
    // When the file open has a recovery copy, asks whether to take its changes: Recover puts them
    // in the window, unsaved, and the copy goes; Discard deletes the copy; Not Now keeps it.
    void offerRecoveryCopy();
    // When an earlier save of the file in place (for its other names) was cut short, says so and
    // offers the bytes the file had before, kept aside.
    void offerBytesKeptAside();
    // Asks, in a box of `icon`, `caption`, `text` and `informative`, whether to take the bytes of
    // `kept` into the window in the place of the document's file (the button `take`) or delete
    // them (`drop`), or leave them for later; taken, they are changes not saved, and `kept` goes.
    void offerKeptBytes(const std::string& kept, QMessageBox::Icon icon, const QString& caption, const QString& text,
                        const QString& informative, const QString& take, const QString& drop);
    // Tells the user in a message box that the file at `path` could not be opened, and why.
    void reportOpenFailure(const std::string& path, const std::string& reason);
    // Saves to the document's file, or asks for one; true when the file is written.
    bool save();
    bool saveAs();
    // Saves to `path`; a file whose values break a rule only when the user confirms. Says why in a
    // message box when it does not.
    bool saveTo(const std::string& path);

protected:
    // Closing with unsaved changes asks first: Save, Discard or Cancel.
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    // A value still being typed when the file is saved or left is entered first: it is what the
    // user sees in the table. Every way of saving or leaving the file passes through saveTo() or
    // askToSaveChanges(), which call it.
    void enterOpenValue();
    // False when the user cancels, or asked to save and the save failed.
    bool askToSaveChanges(const QString& action);
    void load(EditDocument document);
    // The columns as wide as what they show, the values with room to be typed in.
    void fitColumns();
    // The views follow the document's changes, and the history records them: for each document
    // the window holds.
    void listenToDocument();
    void documentChanged(DocumentChange what);
    void showState();
    void showModified();
    // Sizes the window, the component list and the panes to the screen it opens on.
    void fitScreen();
    // Asks before a save over a file that changed on disk: true to write over it; Save As when the
    // user chose it (and `savedElsewhere` says how it went).
    bool askToWriteOverDisk(bool& savedElsewhere);
    // For a file at `path` with other names (hard links): whether to keep them, asked once for the
    // file; nothing when the user cancels.
    std::optional<EditDocument::OtherNames> askAboutOtherNames(const std::string& path);

    void goToProblem(const QString& keyword);
    void showHelp();

    // What the user chose for the other names of a file, and for which file.
    std::optional<std::pair<std::string, EditDocument::OtherNames>> otherNamesChoice_;
    ChoicePanel* choice_ = nullptr;
    KeywordModel* model_ = nullptr;
    KeywordFilter* filter_ = nullptr;
    QTableView* table_ = nullptr;
    QLineEdit* nameFilter_ = nullptr;
    QCheckBox* filledInOnly_ = nullptr;
    LinesPanel* lines_ = nullptr;
    QDockWidget* linesDock_ = nullptr;
    QDockWidget* problemsDock_ = nullptr;
    QListWidget* problems_ = nullptr;
    QLabel* summary_ = nullptr;
    QUndoStack* undoStack_ = nullptr;
    QAction* revert_ = nullptr;
    DiskChangeBar* diskBar_ = nullptr;
    DiskWatch* diskWatch_ = nullptr;
};
