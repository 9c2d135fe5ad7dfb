/*
 * Polls for a visible modal file dialog, records what it offers, then accepts or cancels it. The
 * count of recordings picks the answer, so a dialog still open at the next poll uses up another
 * one. The constructor and destructor also tell the modal watchdog that file dialogs are being
 * answered.
 */
#include "file_dialog_answers.h"

#include "modal_answers.h"
#include "modal_watchdog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include <utility>

FileDialogAnswerer::FileDialogAnswerer(std::vector<FileDialogAnswer> answers) : answers_(std::move(answers))
{
    AnswererStarted(ModalKind::FileDialog);
    StartPolling(timer_, [this] { poll(); });
}

FileDialogAnswerer::~FileDialogAnswerer()
{
    AnswererEnded(ModalKind::FileDialog);
}

void FileDialogAnswerer::poll()
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible())
        return;
    auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
    const QString name = nameField != nullptr ? nameField->text() : QString();
    OfferedFileDialog seen;
    seen.title = dialog->windowTitle().toStdString();
    seen.startingPath = name.isEmpty() ? std::string() : QDir(dialog->directory()).filePath(name).toStdString();
    seen.ownedByADialog = dialog->parentWidget() != nullptr;
    offered_.push_back(seen);

    // The dialog just recorded is already counted: with one answer, the first recording gets index
    // 0 and the second, index 1, is cancelled.
    const std::size_t index = offered_.size() - 1;
    if (index >= answers_.size()) {
        dialog->reject();
        return;
    }
    const FileDialogAnswer& answer = answers_[index];
    switch (answer.kind) {
    case FileDialogAnswer::Kind::Choose:
        nameField->setText(QString::fromStdString(answer.path));
        QMetaObject::invokeMethod(dialog, "accept");
        break;
    case FileDialogAnswer::Kind::ChooseAsIs:
        dialog->selectFile(QString::fromStdString(answer.path));
        // Calling done() directly skips the checks accept() makes on the chosen name.
        QMetaObject::invokeMethod(dialog, "done", Q_ARG(int, QDialog::Accepted));
        break;
    case FileDialogAnswer::Kind::Cancel:
        dialog->reject();
        break;
    }
}
