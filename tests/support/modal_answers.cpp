/*
 * Watches for message boxes from a timer, since the code under test is blocked while a box is open
 * and only the event loop still runs. Each poll that finds a visible modal box records it first
 * and then presses a button, so the record is complete before the box closes. The polling helper
 * here also serves the file dialog answerer, and both report themselves to the modal watchdog
 * while they live.
 */
#include "modal_answers.h"

#include "modal_watchdog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <utility>

namespace {

std::string IconName(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Critical: return "error";
    case QMessageBox::Question: return "question";
    case QMessageBox::Warning: return "warning";
    case QMessageBox::Information: return "information";
    default: return "none";
    }
}

// A button's text as the user reads it, without the mnemonic marker.
std::string ButtonText(const QAbstractButton* button)
{
    return button->text().remove(QLatin1Char('&')).toStdString();
}

// The box may mark places where a long run of text can break; they are not part of what is read.
std::string ReadableText(const QString& text)
{
    return QString(text).remove(QChar(0x200B)).toStdString();
}

// Lays the label's text out again at the label's present width, with a height limit too large to
// matter (1 << 20). Cut-off lines show up as too much height, and a word too long to wrap as too
// much width.
bool ShownWhole(const QMessageBox& box)
{
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr || !label->isVisible())
        return false;
    const QRect room = label->contentsRect();
    const QRect needed = QFontMetrics(label->font())
                             .boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, label->text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

}  // namespace

MessageBoxAnswerer::MessageBoxAnswerer(std::vector<std::string> answers) : answers_(std::move(answers))
{
    AnswererStarted(ModalKind::MessageBox);
    StartPolling(timer_, [this] { poll(); });
}

MessageBoxAnswerer::~MessageBoxAnswerer()
{
    AnswererEnded(ModalKind::MessageBox);
}

void MessageBoxAnswerer::poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    ShownBox seen;
    seen.caption = box->windowTitle().toStdString();
    seen.text = ReadableText(box->text());
    seen.shownWhole = ShownWhole(*box);
    seen.icon = IconName(box->icon());
    for (QAbstractButton* button : box->buttons())
        seen.buttons.push_back(ButtonText(button));
    if (box->defaultButton() != nullptr)
        seen.defaultButton = ButtonText(box->defaultButton());
    shown_.push_back(seen);

    QAbstractButton* press = box->defaultButton();
    // This box is already in `shown_`, so the second box sees size 2 and takes answers_[1]. An
    // answer that matches no button leaves the default button in place.
    if (shown_.size() <= answers_.size()) {
        for (QAbstractButton* button : box->buttons()) {
            if (ButtonText(button) == answers_[shown_.size() - 1])
                press = button;
        }
    }
    if (press != nullptr)
        press->click();
    else
        box->reject();
}

void ProcessEvents()
{
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

bool WaitForActiveWindow()
{
    return QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, 2000);
}

void StartPolling(QTimer& timer, std::function<void()> poll)
{
    timer.setInterval(5);
    // No context object is given, so the connection lasts as long as the timer, which the
    // answerers own as a member.
    QObject::connect(&timer, &QTimer::timeout, std::move(poll));
    timer.start();
}
