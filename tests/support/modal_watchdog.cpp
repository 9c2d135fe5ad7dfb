/*
 * Checks at intervals whether the active modal window is a message box or file dialog with no live
 * answerer of its kind, and fails the test and rejects the window once it has stayed so too long.
 * The answerers keep the two counts up to date, so each start needs its matching end.
 */
#include "modal_watchdog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

int g_messageBoxAnswerers = 0;
int g_fileDialogAnswerers = 0;

}  // namespace

void AnswererStarted(ModalKind kind)
{
    ++(kind == ModalKind::MessageBox ? g_messageBoxAnswerers : g_fileDialogAnswerers);
}

void AnswererEnded(ModalKind kind)
{
    --(kind == ModalKind::MessageBox ? g_messageBoxAnswerers : g_fileDialogAnswerers);
}

ModalWatchdog::ModalWatchdog()
{
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, [this] { check(); });
    timer_.start();
}

void ModalWatchdog::check()
{
    QWidget* modal = QApplication::activeModalWidget();
    auto* box = qobject_cast<QMessageBox*>(modal);
    auto* files = qobject_cast<QFileDialog*>(modal);
    const bool answered = (box != nullptr && g_messageBoxAnswerers > 0) || (files != nullptr && g_fileDialogAnswerers > 0);
    if ((box == nullptr && files == nullptr) || answered || !modal->isVisible()) {
        watched_ = nullptr;
        return;
    }
    // `watched_` becomes null when its window is destroyed, so a new window at the same address
    // still gets its full time.
    if (watched_ != modal) {
        watched_ = modal;
        openFor_.start();
        return;
    }
    // Counted from the first check that saw the window: 3 * 1000 = 3000 ms.
    if (openFor_.elapsed() < kUnansweredModalSeconds * 1000)
        return;
    if (box != nullptr)
        ADD_FAILURE() << "nobody answered the message box \"" << box->windowTitle().toStdString() << "\": "
                      << box->text().toStdString();
    else
        ADD_FAILURE() << "nobody answered the file dialog \"" << files->windowTitle().toStdString() << "\"";
    watched_ = nullptr;
    static_cast<QDialog*>(modal)->reject();
}
