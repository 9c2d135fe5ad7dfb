#include "korvo/message_box.h"

#include "anchor_block.h"
#include "text_conversion.h"
#include "window_registry.h"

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

}  // namespace

ULONG WinMessageBox(HWND /*hwndParent*/, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT /*idWindow*/,
                    ULONG flStyle)
{
    if (!korvo::Initialised())
        return MBID_ERROR;
    QMessageBox box(IconOf(flStyle), korvo::DecodeFromCodePage(pszCaption), korvo::DecodeFromCodePage(pszText),
                    QMessageBox::NoButton, korvo::WidgetOf(hwndOwner));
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
