/*
 * Holds the program's strings by id and hands them out as bounded copies. StringText looks an id
 * up in StringTable and cuts the text to the caller's buffer size. The row with id 0 and no text
 * closes the table, so new strings belong above it.
 */
#include "core/resources/string_table.h"
#include "core/resources/qv7resp.h"

// Code page 437.
const TextResource StringTable[] = {
    {IDS_TITLE, "OXM QV7 Create Installation Response File"},
    {IDS_OR, "or"},
    {IDS_HARBOR_LONG, "OXM QV7 for Korvo - Harbor"},
    {IDS_SOLO_LONG, "OXM QV7 for Korvo - Solo"},
    {IDS_FORGE_KIT_LONG, "OXM QV7 Forge Kit for Korvo"},
    {IDS_HELM_KIT_LONG, "OXM QV7 Helm Kit for Korvo"},
    {IDS_RELAY_SOLO_LONG, "OXM Relay Solo for Korvo"},
    {IDS_RELAY_HUB_LONG, "OXM Relay Hub for Korvo"},
    {IDS_CLIENT_KIT_LONG, "OXM QV7 Client Kit for Korvo"},
    {IDS_HARBOR, "Harbor"},
    {IDS_SOLO, "Solo"},
    {IDS_FORGE_KIT, "Forge Kit"},
    {IDS_HELM_KIT, "Helm Kit"},
    {IDS_RELAY_SOLO, "Relay Solo"},
    {IDS_RELAY_HUB, "Relay Hub"},
    {IDS_CLIENT_KIT, "Client Kit"},
    {IDS_CATALOG_CONSOLE, "Catalog Console"},
    {IDS_LOAD_GAUGE, "Load Gauge"},
    {IDS_CHART_STUDIO, "Chart Studio"},
    {IDS_WINDOWS_BRIDGE, "Windows Bridge"},
    {IDS_COMMIT_COORDINATOR, "Commit Coordinator"},
    {IDS_MANUALS, "Manuals"},
    {IDS_JAPANESE_CODE_PAGES, "Japanese Code Pages"},
    {IDS_KOREAN_CODE_PAGES, "Korean Code Pages"},
    {IDS_SIMPLIFIED_CHINESE_CODE_PAGES, "Simplified Chinese Code Pages"},
    {IDS_TRADITIONAL_CHINESE_CODE_PAGES, "Traditional Chinese Code Pages"},
    {0, nullptr},
};

std::string StringText(ULONG id, std::size_t bufferSize)
{
    const PCSZ text = FindTextResource(StringTable, id);
    // A size of 0 is answered here because bufferSize - 1 would wrap to the largest value and cut
    // nothing.
    if (text == nullptr || bufferSize == 0)
        return {};
    // The byte kept back is for the terminating NUL: "Solo" with size 4 gives "Sol".
    return std::string(text).substr(0, bufferSize - 1);
}
