// The code page the program's text is in, and its double-byte characters.
#pragma once

#include "korvo/types.h"

// The code page text crosses between the widgets and the program in. It is 437 until chosen
// otherwise.
ULONG KorvoCurrentCodePage();

// Makes `codePage` the current one; FALSE, changing nothing, for a code page the layer does not
// know. Tests use it to run the program in a double-byte code page.
BOOL KorvoSelectCodePage(ULONG codePage);

// The C library's name for the character set of `codePage`.
PCSZ KorvoCodePageCharset(ULONG codePage);
