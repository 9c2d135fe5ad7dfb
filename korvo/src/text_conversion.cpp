/*
 * Converts text between QString and bytes of the current code page, going through UTF-8 because
 * that is what the code-page converter takes and gives. Pure ASCII takes a shortcut in both
 * directions and does not ask for the converter.
 */
#include "text_conversion.h"

#include "korvo/code_page.h"

#include <cstring>

namespace korvo {
namespace {

bool IsAsciiText(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

QString DecodeFromCodePage(const char* bytes, std::size_t length)
{
    // ASCII is the same in every code page the layer knows, and needs no converter.
    if (IsAscii(std::string_view(bytes, length)))
        return QString::fromLatin1(bytes, static_cast<qsizetype>(length));
    const std::string utf8 = KorvoCurrentCodePageText().toUtf8(std::string_view(bytes, length));
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString DecodeFromCodePage(const char* text)
{
    // Null gives a null QString; other text is measured up to its first NUL.
    return text == nullptr ? QString() : DecodeFromCodePage(text, std::strlen(text));
}

std::string EncodeToCodePage(const QString& text)
{
    if (IsAsciiText(text)) {
        // Latin-1 gives one byte per character here, since each is below 0x80.
        const QByteArray latin1 = text.toLatin1();
        return std::string(latin1.constData(), static_cast<std::size_t>(latin1.size()));
    }
    const QByteArray utf8 = text.toUtf8();
    return KorvoCurrentCodePageText().fromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

bool EncodableInCodePage(const QString& text)
{
    if (IsAsciiText(text))
        return true;
    const QByteArray utf8 = text.toUtf8();
    bool exact = true;
    // The converted bytes are dropped; the answer is the flag set through `exact`.
    KorvoCurrentCodePageText().fromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), &exact);
    return exact;
}

}  // namespace korvo
