/*
 * Scans a table of texts for an id, stopping at the row with id 0; a null table, an unknown id or
 * id 0 gives null.
 */
#include "core/base/text_resource.h"

PCSZ FindTextResource(const TextResource* table, ULONG id)
{
    for (const TextResource* row = table; row != nullptr && row->id != 0; ++row) {
        if (row->id == id)
            return row->text;
    }
    return nullptr;
}
