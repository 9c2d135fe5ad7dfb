#include "korvo/code_page.h"

#include <cstring>
#include <memory>

namespace {

// The process's code page and its converters: the window system's own state, as the host's
// locale is the process's.
std::unique_ptr<CodePageText>& Current()
{
    static std::unique_ptr<CodePageText> current = std::make_unique<CodePageText>(CodePageOfEnvironment());
    return current;
}

}  // namespace

ULONG KorvoCurrentCodePage()
{
    return Current()->codePage();
}

const CodePageText& KorvoCurrentCodePageText()
{
    return *Current();
}

BOOL KorvoSelectCodePage(ULONG codePage)
{
    if (!IsKnownCodePage(codePage))
        return FALSE;
    if (codePage != KorvoCurrentCodePage())
        Current() = std::make_unique<CodePageText>(codePage);
    return TRUE;
}

APIRET DosQueryDBCSEnv(ULONG cb, const COUNTRYCODE* pcc, PCHAR pBuf)
{
    if (pBuf == nullptr || cb < 2)
        return ERROR_INVALID_PARAMETER;
    const ULONG codePage = pcc == nullptr || pcc->codepage == 0 ? KorvoCurrentCodePage() : pcc->codepage;
    if (!IsKnownCodePage(codePage))
        return ERROR_CODE_PAGE_NOT_FOUND;
    const LeadByteRanges ranges = LeadByteRangesOf(codePage);
    std::memset(pBuf, 0, cb);
    // Copy whole pairs only, and always leave room for the closing pair of zeros.
    for (ULONG i = 0; i + 3 < cb && i + 1 < ranges.size() && ranges[i] != 0; i += 2) {
        pBuf[i] = static_cast<CHAR>(ranges[i]);
        pBuf[i + 1] = static_cast<CHAR>(ranges[i + 1]);
    }
    return NO_ERROR;
}
