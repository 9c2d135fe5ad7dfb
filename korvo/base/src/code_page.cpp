#include "korvo/code_page.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <cstring>

namespace {

struct CodePageRow {
    ULONG codePage;
    PCSZ charset;        // the C library's name for it
    UCHAR leadBytes[6];  // (first, last) pairs of double-byte lead bytes, ending with a pair of zeros
};

// The code pages the layer works in.
constexpr CodePageRow kCodePages[] = {
    {437, "IBM437", {0, 0}},
    {932, "CP932", {0x81, 0x9F, 0xE0, 0xFC, 0, 0}},
    {949, "CP949", {0x81, 0xFE, 0, 0}},
    {936, "CP936", {0x81, 0xFE, 0, 0}},
    {950, "CP950", {0x81, 0xFE, 0, 0}},
    {0, nullptr, {0, 0}},
};

// Which code page a locale's language and territory stand for; the first row that matches the
// start of the locale's name wins, and every other locale works in 437.
struct LocaleRow {
    PCSZ prefix;
    ULONG codePage;
};
constexpr LocaleRow kLocales[] = {
    {"ja", 932},
    {"ko", 949},
    {"zh_TW", 950},
    {"zh_HK", 950},
    {"zh_MO", 950},
    {"zh", 936},
    {nullptr, 0},
};

const CodePageRow* FindCodePage(ULONG codePage)
{
    for (const CodePageRow* row = kCodePages; row->charset != nullptr; ++row) {
        if (row->codePage == codePage)
            return row;
    }
    return nullptr;
}

// The desktop's country setting, as the C library would find it: the first of LC_ALL, LC_CTYPE
// and LANG that is set and not empty.
ULONG CodePageOfHostLocale()
{
    PCSZ locale = nullptr;
    for (PCSZ variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        locale = std::getenv(variable);
        if (locale != nullptr && *locale != '\0')
            break;
    }
    return KorvoCodePageForLocale(locale);
}

ULONG& CurrentCodePage()
{
    static ULONG codePage = CodePageOfHostLocale();
    return codePage;
}

}  // namespace

ULONG KorvoCodePageForLocale(PCSZ localeName)
{
    if (localeName == nullptr)
        return 437;
    for (const LocaleRow* row = kLocales; row->prefix != nullptr; ++row) {
        if (std::strncmp(localeName, row->prefix, std::strlen(row->prefix)) == 0)
            return row->codePage;
    }
    return 437;
}

ULONG KorvoCurrentCodePage()
{
    return CurrentCodePage();
}

BOOL KorvoSelectCodePage(ULONG codePage)
{
    if (FindCodePage(codePage) == nullptr)
        return FALSE;
    CurrentCodePage() = codePage;
    return TRUE;
}

ULONG KorvoCodePageNamed(PCSZ text)
{
    for (const CodePageRow* row = kCodePages; text != nullptr && row->charset != nullptr; ++row) {
        char name[8];
        std::snprintf(name, sizeof name, "%u", static_cast<unsigned>(row->codePage));
        if (std::strcmp(name, text) == 0)
            return row->codePage;
    }
    return 0;
}

PCSZ KorvoCodePageCharset(ULONG codePage)
{
    const CodePageRow* row = FindCodePage(codePage);
    return row != nullptr ? row->charset : "IBM437";
}

APIRET DosQueryDBCSEnv(ULONG cb, const COUNTRYCODE* pcc, PCHAR pBuf)
{
    if (pBuf == nullptr || cb < 2)
        return ERROR_INVALID_PARAMETER;
    const ULONG codePage = pcc == nullptr || pcc->codepage == 0 ? KorvoCurrentCodePage() : pcc->codepage;
    const CodePageRow* row = FindCodePage(codePage);
    if (row == nullptr)
        return ERROR_CODE_PAGE_NOT_FOUND;
    std::memset(pBuf, 0, cb);
    // Copy whole pairs only, and always leave room for the closing pair of zeros.
    for (ULONG i = 0; i + 3 < cb && row->leadBytes[i] != 0; i += 2) {
        pBuf[i] = static_cast<CHAR>(row->leadBytes[i]);
        pBuf[i + 1] = static_cast<CHAR>(row->leadBytes[i + 1]);
    }
    return NO_ERROR;
}
