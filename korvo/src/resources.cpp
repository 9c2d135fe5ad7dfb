/*
 * Looks up a string or message of the program by module handle and id and copies it into the
 * caller's buffer. The two Win calls share that path and differ in table and return type. The
 * bound module is kept by address, so it must outlive its use.
 */
#include "korvo/resources.h"

#include "korvo/buffer_copy.h"
#include "korvo/resource_lookup.h"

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
    // A failed lookup arrives as null and counts as length 0, since strlen must not be given null.
    return korvo::CopyToBuffer(text, text != nullptr ? std::strlen(text) : 0, cchMax, buffer);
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
