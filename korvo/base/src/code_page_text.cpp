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

// Runs one conversion; a character that has no form in the target becomes '?'. Answers where in
// `in` the first such character starts, or nothing when every one converted. `sourceIsUtf8` tells
// how far to skip over such a character.
std::optional<std::size_t> Convert(iconv_t converter, const char* in, std::size_t inLength, std::string& out,
                                   bool sourceIsUtf8)
{
    out.clear();
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        out.assign(in, inLength);
        return 0;
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::optional<std::size_t> firstFailure;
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
        if (!firstFailure)
            firstFailure = static_cast<std::size_t>(source - in);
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
    return firstFailure;
}

// A conversion from or to the current code page. ASCII is the same in every code page the layer
// knows and needs no converter.
std::string ConvertCurrent(bool fromCodePage, const char* bytes, std::size_t length, bool* exact)
{
    std::string converted;
    std::optional<std::size_t> failure;
    if (IsAscii(bytes, length)) {
        converted.assign(bytes, length);
    } else {
        const Converters& converters = ConvertersForCurrentCodePage();
        failure = Convert(fromCodePage ? converters.toUnicode : converters.fromUnicode, bytes, length, converted, !fromCodePage);
    }
    if (exact != nullptr)
        *exact = !failure;
    return converted;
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
    const std::optional<std::size_t> failure = Convert(converter, text.data(), text.size(), converted, false);
    iconv_close(converter);
    if (failure)
        return std::nullopt;
    return converted;
}

std::optional<std::size_t> FirstNonText(const char* bytes, std::size_t length)
{
    if (IsAscii(bytes, length))
        return std::nullopt;
    const iconv_t converter = ConvertersForCurrentCodePage().toUnicode;
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;  // without the C library's tables, no byte can be told apart
    std::string ignored;
    return Convert(converter, bytes, length, ignored, false);
}

std::string CodePageToUtf8(const char* bytes, std::size_t length, bool* exact)
{
    return ConvertCurrent(true, bytes, length, exact);
}

std::string Utf8ToCodePage(const char* bytes, std::size_t length, bool* exact)
{
    return ConvertCurrent(false, bytes, length, exact);
}

}  // namespace korvo
