// A table of texts by id, as the program's string and message tables are kept.
#pragma once

#include "core/base/types.h"

// One text; a table ends with a row whose id is 0.
struct TextResource {
    ULONG id;
    PCSZ text;  // in the program's code page
};

// The text of row `id` of `table`, or null when there is none.
PCSZ FindTextResource(const TextResource* table, ULONG id);
