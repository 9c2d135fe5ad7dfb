#include "korvo/resources.h"

#include "resource_lookup.h"

#include <cstring>

namespace {

const ResourceModule* g_programModule = nullptr;

PCSZ FindText(const TextResource* ResourceModule::*table, HMODULE hmod, ULONG id)
{
    const TextResource* row = korvo::FindProgramResource(table, hmod, id);
    return row != nullptr ? row->text : nullptr;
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
    return static_cast<LONG>(CopyResource(FindText(&ResourceModule::strings, hmod, id), cchMax, pchBuffer));
}

ULONG WinLoadMessage(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer)
{
    return CopyResource(FindText(&ResourceModule::messages, hmod, id), cchMax, pchBuffer);
}
