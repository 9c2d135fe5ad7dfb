#include "korvo/resources.h"

#include <cstring>

namespace {

const ResourceModule* g_programModule = nullptr;

PCSZ FindText(const TextResource* table, HMODULE hmod, ULONG id)
{
    if (hmod != NULLHANDLE || table == nullptr)
        return nullptr;
    for (const TextResource* row = table; row->text != nullptr; ++row) {
        if (row->id == id)
            return row->text;
    }
    return nullptr;
}

ULONG CopyResource(PCSZ text, LONG cchMax, PSZ buffer)
{
    if (buffer == nullptr || cchMax <= 0)
        return 0;
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    const std::size_t copied = length < static_cast<std::size_t>(cchMax) ? length : static_cast<std::size_t>(cchMax - 1);
    if (copied > 0)
        std::memcpy(buffer, text, copied);
    buffer[copied] = '\0';
    return static_cast<ULONG>(copied);
}

}  // namespace

void KorvoBindProgramResources(const ResourceModule& module)
{
    g_programModule = &module;
}

const ResourceModule* KorvoProgramResources()
{
    return g_programModule;
}

LONG WinLoadString(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer)
{
    const PCSZ text = g_programModule != nullptr ? FindText(g_programModule->strings, hmod, id) : nullptr;
    return static_cast<LONG>(CopyResource(text, cchMax, pchBuffer));
}

ULONG WinLoadMessage(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer)
{
    const PCSZ text = g_programModule != nullptr ? FindText(g_programModule->messages, hmod, id) : nullptr;
    return CopyResource(text, cchMax, pchBuffer);
}
