#include "make/locale_text.h"

#include "korvo/code_page_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>

namespace {

// The locale's character set, read once the program has taken its locale from the environment.
// The C locale's ASCII is taken as UTF-8, which it is a part of, so that names outside ASCII
// still reach the file from scripts that run without a locale.
const char* LocaleCharset()
{
    const char* charset = nl_langinfo(CODESET);
    return std::strcmp(charset, "ANSI_X3.4-1968") == 0 ? "UTF-8" : charset;
}

bool IsUtf8(const char* charset)
{
    return std::strcmp(charset, "UTF-8") == 0 || std::strcmp(charset, "utf8") == 0;
}

// Converts all of `text`, or nothing when a character has no form in `to` or is not text of `from`.
std::optional<std::string> Convert(const char* from, const char* to, const std::string& text)
{
    const iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    char* source = const_cast<char*>(text.data());
    std::size_t sourceLeft = text.size();
    char chunk[256];
    bool whole = true;
    while (sourceLeft > 0) {
        char* target = chunk;
        std::size_t targetLeft = sizeof chunk;
        const std::size_t done = iconv(converter, &source, &sourceLeft, &target, &targetLeft);
        out.append(chunk, static_cast<std::size_t>(target - chunk));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            whole = false;
            break;
        }
    }
    iconv_close(converter);
    if (!whole)
        return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> LocaleToCodePage(const std::string& text)
{
    const char* charset = LocaleCharset();
    std::optional<std::string> utf8 = IsUtf8(charset) ? std::optional<std::string>(text) : Convert(charset, "UTF-8", text);
    if (!utf8)
        return std::nullopt;
    bool exact = true;
    std::string converted = korvo::Utf8ToCodePage(utf8->data(), utf8->size(), &exact);
    if (!exact)
        return std::nullopt;
    return converted;
}

std::string CodePageToLocale(const std::string& text)
{
    const std::string utf8 = korvo::CodePageToUtf8(text.data(), text.size());
    const char* charset = LocaleCharset();
    if (IsUtf8(charset))
        return utf8;
    std::string translit = std::string(charset) + "//TRANSLIT";
    return Convert("UTF-8", translit.c_str(), utf8).value_or(utf8);
}
