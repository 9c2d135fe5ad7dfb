/*
 * Runs a modal file dialog for the program and hands the chosen path back through the caller's
 * FILEDLG in the current code page. WinFileDlg sets up the dialog from that structure, registers
 * it as a window and runs it; SaveAsDialog checks the name while the dialog is still open, so the
 * user can correct it. Only then is the path encoded and copied out.
 */
#include "korvo/file_dialog.h"

#include "anchor_block.h"
#include "korvo/buffer_copy.h"
#include "text_conversion.h"
#include "korvo/dialogs.h"
#include "window_registry.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// A name is accepted only when it reaches the program whole: in the current code page and within
// the program's path buffers.
class SaveAsDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        // A folder is not a result to check here; the toolkit's own accept decides what to do with
        // it.
        if (!files.isEmpty() && !QFileInfo(files.first()).isDir()) {
            const QString path = QFileInfo(files.first()).absoluteFilePath();
            if (!korvo::EncodableInCodePage(path)) {
                refuse(tr("The name \"%1\" holds characters that the current code page cannot "
                          "express. Choose another name.").arg(path));
                // Returning before the base class's accept keeps the dialog open for another name.
                return;
            }
            // The limit counts encoded bytes, not characters, and the - 1 keeps room for the NUL.
            // A longer path would be cut by CopyToBuffer and name a different file.
            if (korvo::EncodeToCodePage(path).size() > CCHMAXPATH - 1) {
                refuse(tr("The full path of \"%1\" is longer than %2 bytes. Choose a shorter name "
                          "or a folder nearer the root.").arg(QFileInfo(path).fileName()).arg(CCHMAXPATH - 1));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    void refuse(const QString& text)
    {
        QMessageBox::warning(this, windowTitle(), text);
    }
};

QString StartingPath(const char* fullFile)
{
    const QString name = korvo::DecodeFromCodePage(fullFile);
    return name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath();
}

}  // namespace

HWND WinFileDlg(HWND /*hwndParent*/, HWND hwndOwner, FILEDLG* pfild)
{
    // The size is compared before any other field is used. On a mismatch nothing is written, not
    // even `lSRC`.
    if (pfild == nullptr || pfild->cbSize != sizeof(FILEDLG))
        return NULLHANDLE;
    if (!korvo::Initialised()) {
        pfild->lSRC = FDS_ERR_NO_WINDOW_SYSTEM;
        return NULLHANDLE;
    }
    SaveAsDialog dialog(korvo::WidgetOf(hwndOwner));
    // The toolkit's own dialog, not the desktop's, so it behaves the same everywhere; the program
    // asks its own question before it overwrites a file.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode((pfild->fl & FDS_OPEN_DIALOG) ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode((pfild->fl & FDS_OPEN_DIALOG) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (pfild->pszTitle != nullptr)
        dialog.setWindowTitle(korvo::DecodeFromCodePage(pfild->pszTitle));
    if (pfild->pszOKButton != nullptr)
        dialog.setLabelText(QFileDialog::Accept, korvo::DecodeFromCodePage(pfild->pszOKButton));
    const QString start = StartingPath(pfild->szFullFile);
    if (!start.isEmpty()) {
        dialog.setDirectory(QFileInfo(start).absolutePath());
        dialog.selectFile(QFileInfo(start).fileName());
    }

    korvo::Window window;
    window.parent = HWND_DESKTOP;
    window.owner = hwndOwner;
    // The dialog lives on this stack frame, so the window gets a plain pointer and `topLevel`,
    // which would own the widget, stays empty.
    window.widget = &dialog;
    const HWND hwnd = korvo::RegisterWindow(std::move(window));

    pfild->lSRC = FDS_ERR_NONE;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const std::string path = korvo::EncodeToCodePage(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
        korvo::CopyToBuffer(path, CCHMAXPATH, pfild->szFullFile);
        pfild->lReturn = DID_OK;
    } else {
        pfild->lReturn = DID_CANCEL;
    }
    // The handle is returned after a cancel too, so the caller must read `lReturn` to learn
    // whether a file was chosen; `szFullFile` changes only with DID_OK.
    return hwnd;
}
