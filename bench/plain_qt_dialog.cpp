/*
 * Builds a fixed-size Qt dialog by hand, runs it modally and reports how long that took. The event
 * loop ends by one of two routes: a zero timer queued before the loop starts, or an event filter
 * that queues one when the dialog receives a paint event. Both accept the dialog, so exec()
 * returns and ReportChild prints the figures.
 */
#include "plain_qt_dialog.h"

#include "start_in_child.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

// Closes the dialog once its first paint is done.
class AcceptAtFirstPaint : public QObject {
public:
    explicit AcceptAtFirstPaint(QDialog& dialog) : dialog_(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the dialog has handled the event, so accept() is queued and not
        // called here: it runs from the event loop, after this paint has been delivered.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, &dialog_, &QDialog::accept);
        // The base class returns false, which lets the paint event go on to the dialog.
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog& dialog_;
};

}  // namespace

int StartAPlainQtDialog(FloorEnd end)
{
    // Read before QApplication is built, so that the cost of constructing it is part of the
    // measured time.
    const ChildClock::time_point start = ChildClock::now();
    // QApplication takes argc by reference and keeps using argv, so both must live as long as the
    // application does.
    int argc = 1;
    char name[] = "plain";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("OXM QV7 Create Installation Response File"));
    dialog.setFixedSize(435, 314);
    // No layout is used: positions are in the dialog's own coordinates. Every widget has the
    // dialog as its parent and is deleted with it, which is why nothing here is deleted by hand.
    const auto place = [](QWidget* widget, int x, int y, int w, int h) { widget->setGeometry(x, y, w, h); };
    place(new QLabel(QStringLiteral("Product:"), &dialog), 15, 28, 112, 16);
    auto* combo = new QComboBox(&dialog);
    for (const char* name : {"OXM QV7 Client Kit for Korvo", "OXM QV7 Forge Kit for Korvo", "OXM QV7 Helm Kit for Korvo",
                             "OXM QV7 for Korvo - Harbor", "OXM QV7 for Korvo - Solo", "OXM Relay Hub for Korvo",
                             "OXM Relay Solo for Korvo"})
        combo->addItem(QString::fromLatin1(name));
    place(combo, 135, 28, 285, 22);
    auto* label = new QLabel(QStringLiteral("Optional components:"), &dialog);
    label->setWordWrap(true);
    place(label, 15, 74, 112, 32);
    auto* list = new QListWidget(&dialog);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->addItems({QStringLiteral("Chart Studio"), QStringLiteral("Manuals")});
    place(list, 135, 74, 285, 80);
    place(new QLabel(QStringLiteral("File directory:"), &dialog), 15, 168, 112, 16);
    place(new QLineEdit(QStringLiteral("C:\\ROZAVA"), &dialog), 135, 164, 285, 24);
    auto* update = new QCheckBox(QStringLiteral("Update CONFIG.SYS"), &dialog);
    update->setChecked(true);
    place(update, 15, 208, 375, 20);
    place(new QCheckBox(QStringLiteral("Save backup if product is already installed"), &dialog), 15, 236, 375, 20);
    auto* save = new QPushButton(QStringLiteral("Save..."), &dialog);
    save->setDefault(true);
    place(save, 15, 276, 75, 28);
    place(new QPushButton(QStringLiteral("Exit"), &dialog), 105, 276, 75, 28);
    place(new QPushButton(QStringLiteral("Help"), &dialog), 195, 276, 75, 28);
    // Declared after the dialog it refers to, so it is destroyed first.
    AcceptAtFirstPaint painted(dialog);
    if (end == FloorEnd::Painted)
        dialog.installEventFilter(&painted);
    else
        QTimer::singleShot(0, &dialog, &QDialog::accept);
    dialog.exec();
    // Called while the dialog and the application still exist, so tearing them down is not in the
    // time.
    return ReportChild(start);
}
