#include "locale_text.h"

#include <langinfo.h>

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

}  // namespace

std::optional<std::string> LocaleToCodePage(const std::string& text, const CodePageText& codePage)
{
    const char* charset = LocaleCharset();
    std::optional<std::string> utf8 = IsUtf8(charset) ? std::optional<std::string>(text) : ConvertText(charset, "UTF-8", text);
    if (!utf8)
        return std::nullopt;
    bool exact = true;
    std::string converted = codePage.fromUtf8(*utf8, &exact);
    if (!exact)
        return std::nullopt;
    return converted;
}

std::string CodePageToLocale(const std::string& text, const CodePageText& codePage)
{
    const std::string utf8 = codePage.toUtf8(text);
    const char* charset = LocaleCharset();
    if (IsUtf8(charset))
        return utf8;
    std::string translit = std::string(charset) + "//TRANSLIT";
    return ConvertText("UTF-8", translit.c_str(), utf8).value_or(utf8);
}

std::optional<std::string> Utf8ToLocale(const std::string& utf8)
{
    const char* charset = LocaleCharset();
    if (IsUtf8(charset))
        return utf8;
    return ConvertText("UTF-8", charset, utf8);
}
