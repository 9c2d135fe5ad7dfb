#include "korvo/message_box.h"

#include "anchor_block.h"
#include "text_conversion.h"
#include "window_registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace {

struct ButtonChoice {
    QMessageBox::StandardButton button;
    ULONG answer;
};

std::vector<ButtonChoice> ButtonsOf(ULONG style)
{
    switch (style & 0x000F) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, MBID_OK}, {QMessageBox::Cancel, MBID_CANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, MBID_YES}, {QMessageBox::No, MBID_NO}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, MBID_YES}, {QMessageBox::No, MBID_NO}, {QMessageBox::Cancel, MBID_CANCEL}};
    default: return {{QMessageBox::Ok, MBID_OK}};
    }
}

QMessageBox::Icon IconOf(ULONG style)
{
    switch (style & 0x00F0) {
    case MB_QUERY: return QMessageBox::Question;
    case MB_WARNING: return QMessageBox::Warning;
    case MB_INFORMATION: return QMessageBox::Information;
    case MB_ERROR: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
    }
}

std::size_t DefaultButtonIndex(ULONG style)
{
    return (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
}

// Runs of this many characters without a space may break anywhere.
constexpr qsizetype kLongestUnbrokenRun = 24;
const QChar kBreakOpportunity(0x200B);  // zero width space

// The text as the box shows it. A box is only so wide, and a line breaks only at spaces: a long
// path would be cut off at the box's edge. Within long runs without a space every character may
// end a line, so that every character of the text is shown.
QString BreakableText(const QString& text)
{
    QString shown;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        const bool spaces = text[start].isSpace();
        while (end < text.size() && text[end].isSpace() == spaces)
            ++end;
        const bool longRun = !spaces && end - start >= kLongestUnbrokenRun;
        for (qsizetype i = start; i < end; ++i) {
            shown += text[i];
            if (longRun && i + 1 < end && !text[i].isHighSurrogate())
                shown += kBreakOpportunity;
        }
        start = end;
    }
    return shown;
}

// Copying the box (Ctrl+C) gives its text as written, without the breaks added for showing it.
class Box final : public QMessageBox {
public:
    Box(Icon icon, const QString& title, const QString& text, QWidget* parent)
        : QMessageBox(icon, title, BreakableText(text), NoButton, parent), text_(text) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(windowTitle() + QLatin1Char('\n') + text_);
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

private:
    QString text_;
};

}  // namespace

ULONG WinMessageBox(HWND /*hwndParent*/, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT /*idWindow*/,
                    ULONG flStyle)
{
    if (!korvo::Initialised())
        return MBID_ERROR;
    Box box(IconOf(flStyle), korvo::DecodeFromCodePage(pszCaption), korvo::DecodeFromCodePage(pszText),
            korvo::WidgetOf(hwndOwner));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);

    const std::vector<ButtonChoice> choices = ButtonsOf(flStyle);
    for (const ButtonChoice& choice : choices)
        box.addButton(choice.button);
    const std::size_t defaultIndex = DefaultButtonIndex(flStyle);
    if (defaultIndex < choices.size())
        box.setDefaultButton(choices[defaultIndex].button);

    const int pressed = box.exec();
    for (const ButtonChoice& choice : choices) {
        if (choice.button == pressed)
            return choice.answer;
    }
    return MBID_ERROR;
}
