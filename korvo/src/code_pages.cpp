/*
 * Holds the current code page as one process-wide number, which changes only to a code page listed
 * in a fixed table that also gives the charset names.
 */
#include "korvo/code_page.h"

namespace {

struct CodePageRow {
    ULONG codePage;
    PCSZ charset;
};

// The code pages the layer can work in, and the C library's names for them.
constexpr CodePageRow kCodePages[] = {
    {437, "IBM437"},
    {0, nullptr},
};

ULONG g_currentCodePage = 437;

const CodePageRow* FindCodePage(ULONG codePage)
{
    // The null charset ends the table, so code page 0 is never found.
    for (const CodePageRow* row = kCodePages; row->charset != nullptr; ++row) {
        if (row->codePage == codePage)
            return row;
    }
    return nullptr;
}

}  // namespace

ULONG KorvoCurrentCodePage()
{
    return g_currentCodePage;
}

BOOL KorvoSelectCodePage(ULONG codePage)
{
    if (FindCodePage(codePage) == nullptr)
        return FALSE;
    g_currentCodePage = codePage;
    return TRUE;
}

PCSZ KorvoCodePageCharset(ULONG codePage)
{
    const CodePageRow* row = FindCodePage(codePage);
    // An unlisted code page gets a usable name, not null.
    return row != nullptr ? row->charset : "IBM437";
}
