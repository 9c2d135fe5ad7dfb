// Finding a resource of the program's module by its id.
#pragma once

#include "korvo/resources.h"

namespace korvo {

// The row of `rows` whose id is `id`, walking up to the row whose id is 0; null when `hmod` is not
// the program's own module or there is no such row.
template <typename Row>
const Row* FindResourceRow(const Row* rows, HMODULE hmod, ULONG id)
{
    if (hmod != NULLHANDLE || rows == nullptr)
        return nullptr;
    for (const Row* row = rows; row->id != 0; ++row) {
        if (row->id == id)
            return row;
    }
    return nullptr;
}

// The same, in the list that `member` picks out of the bound program module.
template <typename Row>
const Row* FindProgramResource(const Row* ResourceModule::*member, HMODULE hmod, ULONG id)
{
    const ResourceModule* module = KorvoProgramResources();
    return module != nullptr ? FindResourceRow(module->*member, hmod, id) : nullptr;
}

}  // namespace korvo
