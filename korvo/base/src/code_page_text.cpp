#include "korvo/code_page_text.h"

#include "korvo/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korvo {
namespace {

// One pair of converters per code page, opened on first use and kept: opening one costs far more
// than a conversion.
struct Converters {
    ULONG codePage = 0;
    iconv_t toUnicode = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUnicode = reinterpret_cast<iconv_t>(-1);

    ~Converters() { Close(); }

    void Close()
    {
        if (toUnicode != reinterpret_cast<iconv_t>(-1))
            iconv_close(toUnicode);
        if (fromUnicode != reinterpret_cast<iconv_t>(-1))
            iconv_close(fromUnicode);
        toUnicode = fromUnicode = reinterpret_cast<iconv_t>(-1);
    }
};

Converters& ConvertersForCurrentCodePage()
{
    static Converters converters;
    const ULONG codePage = KorvoCurrentCodePage();
    if (converters.codePage != codePage) {
        converters.Close();
        const char* name = KorvoCodePageCharset(codePage);
        converters.toUnicode = iconv_open("UTF-8", name);
        converters.fromUnicode = iconv_open(name, "UTF-8");
        converters.codePage = codePage;
    }
    return converters;
}

// Runs one conversion; a character that has no form in the target becomes '?', and the answer
// says whether that happened. `sourceIsUtf8` tells how far to skip over such a character.
bool Convert(iconv_t converter, const char* in, std::size_t inLength, std::string& out,
             bool sourceIsUtf8)
{
    bool exact = true;
    out.clear();
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        out.assign(in, inLength);
        return false;
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* source = const_cast<char*>(in);
    std::size_t sourceLeft = inLength;
    char chunk[256];
    while (sourceLeft > 0) {
        char* target = chunk;
        std::size_t targetLeft = sizeof chunk;
        const std::size_t done = iconv(converter, &source, &sourceLeft, &target, &targetLeft);
        out.append(chunk, static_cast<std::size_t>(target - chunk));
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: skip the character that has no form in the target.
        exact = false;
        out.push_back('?');
        std::size_t skip = 1;
        if (sourceIsUtf8) {
            const auto lead = static_cast<unsigned char>(*source);
            skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        }
        skip = std::min(skip, sourceLeft);
        source += skip;
        sourceLeft -= skip;
    }
    return exact;
}

}  // namespace

bool IsAscii(const char* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

std::optional<std::string> ConvertText(const char* from, const char* to, const std::string& text)
{
    const iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string converted;
    const bool exact = Convert(converter, text.data(), text.size(), converted, false);
    iconv_close(converter);
    if (!exact)
        return std::nullopt;
    return converted;
}

std::optional<std::size_t> FirstNonText(const char* bytes, std::size_t length)
{
    if (IsAscii(bytes, length))
        return std::nullopt;
    const iconv_t converter = ConvertersForCurrentCodePage().toUnicode;
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* source = const_cast<char*>(bytes);
    std::size_t sourceLeft = length;
    char chunk[256];
    while (sourceLeft > 0) {
        char* target = chunk;
        std::size_t targetLeft = sizeof chunk;
        if (iconv(converter, &source, &sourceLeft, &target, &targetLeft) == static_cast<std::size_t>(-1) && errno != E2BIG)
            return static_cast<std::size_t>(source - bytes);
    }
    return std::nullopt;
}

std::string CodePageToUtf8(const char* bytes, std::size_t length, bool* exact)
{
    std::string utf8;
    bool converted = true;
    if (IsAscii(bytes, length))
        utf8.assign(bytes, length);
    else
        converted = Convert(ConvertersForCurrentCodePage().toUnicode, bytes, length, utf8, false);
    if (exact != nullptr)
        *exact = converted;
    return utf8;
}

std::string Utf8ToCodePage(const char* bytes, std::size_t length, bool* exact)
{
    std::string converted;
    bool whole = true;
    if (IsAscii(bytes, length))
        converted.assign(bytes, length);
    else
        whole = Convert(ConvertersForCurrentCodePage().fromUnicode, bytes, length, converted, true);
    if (exact != nullptr)
        *exact = whole;
    return converted;
}

}  // namespace korvo
