// Answers the real file dialogs that the code under test opens, and records what they offered.
#pragma once

#include <QTimer>

#include <string>
#include <vector>

struct FileDialogAnswer {
    enum class Kind {
        Choose,        // type the path into the name field and press the accept button
        ChooseAsIs,    // close the dialog as accepted with the path, as a dialog that lets a
                       // directory through would
        Cancel,
    };
    Kind kind;
    std::string path;
};

struct OfferedFileDialog {
    std::string title;
    std::string startingPath;  // the folder and name the dialog started with; empty when no name
    bool ownedByADialog;
};

// While it lives, every file dialog that opens is recorded and answered with the next of
// `answers`; once they run out, it is cancelled. A dialog that refuses a name stays open and is
// recorded and answered again.
class FileDialogAnswerer {
public:
    explicit FileDialogAnswerer(std::vector<FileDialogAnswer> answers);
    ~FileDialogAnswerer();
    FileDialogAnswerer(const FileDialogAnswerer&) = delete;
    FileDialogAnswerer& operator=(const FileDialogAnswerer&) = delete;
    const std::vector<OfferedFileDialog>& offered() const { return offered_; }

private:
    void poll();

    std::vector<FileDialogAnswer> answers_;
    std::vector<OfferedFileDialog> offered_;
    QTimer timer_;
};
