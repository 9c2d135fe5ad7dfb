// The editions of the product family and the optional components they offer.
#pragma once

#include "core/base/types.h"

struct ComponentEntry {
    ULONG componentBit;  // a single bit of its own; 0 ends the table
    ULONG nameId;        // string id of the component's name
};

struct ProductEntry {
    ULONG keywordBit;     // the edition's bit in KeywordEntry::editionMask
    ULONG longNameId;     // string id of the name shown in the edition list; 0 ends the table
    ULONG shortNameId;    // string id of the name the response file's first COMP line carries
    ULONG componentMask;  // the components the edition offers
};

// An edition is known everywhere by its row in this table: the edition list keeps the row as
// each item's handle, whatever order the list shows the names in.
extern const ProductEntry ProductCatalog[];

// Components in the order the dialog lists them, and so the order of the response file's lines.
extern const ComponentEntry ComponentCatalog[];
