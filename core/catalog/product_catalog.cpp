/*
 * Two constant tables, one of editions and one of components, tied together by bits: an edition's
 * componentMask is the sum of the componentBit values it includes. An all-zero row ends each
 * table.
 */
#include "core/catalog/product_catalog.h"

#include "core/resources/qv7resp.h"

// Mask 0x045 is 0x040 + 0x004 + 0x001: manuals, chart studio and catalog console. The checker
// names an edition by its row here, so reordering rows changes what those numbers mean.
const ProductEntry ProductCatalog[] = {
    // keywordBit  longNameId            shortNameId      componentMask
    {0x01,         IDS_HARBOR_LONG,      IDS_HARBOR,      0x7CF},
    {0x02,         IDS_SOLO_LONG,        IDS_SOLO,        0x04F},
    {0x10,         IDS_FORGE_KIT_LONG,   IDS_FORGE_KIT,   0x045},
    {0x40,         IDS_HELM_KIT_LONG,    IDS_HELM_KIT,    0x044},
    {0x08,         IDS_RELAY_SOLO_LONG,  IDS_RELAY_SOLO,  0x7CD},
    {0x04,         IDS_RELAY_HUB_LONG,   IDS_RELAY_HUB,   0x7DD},
    {0x20,         IDS_CLIENT_KIT_LONG,  IDS_CLIENT_KIT,  0x044},
    {0, 0, 0, 0},
};

const ComponentEntry ComponentCatalog[] = {
    // componentBit  nameId
    {0x001,          IDS_CATALOG_CONSOLE},
    {0x002,          IDS_LOAD_GAUGE},
    {0x004,          IDS_CHART_STUDIO},
    {0x008,          IDS_WINDOWS_BRIDGE},
    {0x010,          IDS_COMMIT_COORDINATOR},
    {0x040,          IDS_MANUALS},
    {0x080,          IDS_JAPANESE_CODE_PAGES},
    {0x100,          IDS_KOREAN_CODE_PAGES},
    {0x200,          IDS_SIMPLIFIED_CHINESE_CODE_PAGES},
    {0x400,          IDS_TRADITIONAL_CHINESE_CODE_PAGES},
    {0, 0},
};
