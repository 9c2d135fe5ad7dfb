// The process's code page, as the window system keeps it, and its double-byte characters.
#pragma once

#include "core/base/code_page_text.h"
#include "korvo/types.h"

// The code page text crosses between the widgets and the program in. It is found once, from the
// host's locale: 932 for Japanese, 949 for Korean, 936 for simplified and 950 for traditional
// Chinese, 437 for every other.
ULONG KorvoCurrentCodePage();

// The conversions of the current code page.
const CodePageText& KorvoCurrentCodePageText();

// Makes `codePage` the current one; FALSE, changing nothing, for a code page the layer does not
// know. Tests use it to run the program in a double-byte code page.
BOOL KorvoSelectCodePage(ULONG codePage);

struct COUNTRYCODE {
    ULONG country;   // 0: the current one
    ULONG codepage;  // 0: the current one
};

inline constexpr APIRET ERROR_INVALID_PARAMETER = 87;
inline constexpr APIRET ERROR_CODE_PAGE_NOT_FOUND = 396;

// Fills `pBuf` with the (first, last) byte pairs of the code page's double-byte lead bytes,
// ending with a pair of zeros; a single-byte code page has only the zeros. `cb` is the size of
// `pBuf`; ranges that do not fit with the closing pair are left out.
APIRET DosQueryDBCSEnv(ULONG cb, const COUNTRYCODE* pcc, PCHAR pBuf);
