/*
 * Turns catalogue rows and bit masks into names, and typed names back into rows and bits. Names of
 * editions and components are not in the catalogues themselves: each row holds string ids, which
 * CatalogText resolves through the string table on each call. Searches are linear, stop at the end
 * row of their table (a zero id, a zero bit or a null name), and give the first match or nothing.
 */
#include "core/catalog/catalog_names.h"

#include "core/catalog/keyword_catalog.h"
#include "core/catalog/nearest_name.h"
#include "core/catalog/product_catalog.h"
#include "core/resources/string_table.h"

#include <algorithm>

namespace {

// Names are matched as users type them: A to Z without regard to case.
bool SameName(const std::string& typed, const std::string& name)
{
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    // The lengths are compared first because std::equal takes no end for name and would read past
    // it if typed were longer.
    return typed.size() == name.size() &&
           std::equal(typed.begin(), typed.end(), name.begin(), [&](char a, char b) { return fold(a) == fold(b); });
}

}  // namespace

std::string CatalogText(ULONG id)
{
    return StringText(id);
}

std::string EditionShortName(ULONG edition)
{
    // The row is not checked: edition must lie before the end row, as the rows FindEdition returns
    // do.
    return CatalogText(ProductCatalog[edition].shortNameId);
}

std::string EditionLongName(ULONG edition)
{
    return CatalogText(ProductCatalog[edition].longNameId);
}

std::vector<std::string> EditionShortNames(ULONG keywordBits)
{
    std::vector<std::string> names;
    for (const ProductEntry* edition = ProductCatalog; edition->longNameId != 0; ++edition) {
        if ((edition->keywordBit & keywordBits) != 0)
            names.push_back(CatalogText(edition->shortNameId));
    }
    return names;
}

std::optional<std::string> EditionMeantBy(std::string_view name)
{
    for (ULONG row = 0; ProductCatalog[row].longNameId != 0; ++row) {
        // The long name must match exactly here, case included; otherwise the text goes on to the
        // nearest short name.
        if (name == EditionLongName(row))
            return CatalogText(ProductCatalog[row].shortNameId);
    }
    // ~0u has every bit set, so each edition with a nonzero keywordBit is a candidate.
    return NearestName(name, EditionShortNames(~0u));
}

std::vector<std::string> ComponentNames(ULONG componentMask)
{
    std::vector<std::string> names;
    for (const ComponentEntry* component = ComponentCatalog; component->componentBit != 0; ++component) {
        if ((component->componentBit & componentMask) != 0)
            names.push_back(CatalogText(component->nameId));
    }
    return names;
}

std::optional<ULONG> FindEdition(const std::string& name)
{
    for (ULONG row = 0; ProductCatalog[row].longNameId != 0; ++row) {
        if (SameName(name, EditionShortName(row)) || SameName(name, EditionLongName(row)))
            return row;
    }
    return std::nullopt;
}

std::optional<ULONG> FindComponent(const std::string& name, ULONG edition)
{
    for (const ComponentEntry* component = ComponentCatalog; component->componentBit != 0; ++component) {
        // A component that exists but is not in this edition's componentMask gives nothing, just
        // as an unknown name does.
        if ((component->componentBit & ProductCatalog[edition].componentMask) != 0 && SameName(name, CatalogText(component->nameId)))
            return component->componentBit;
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKeyword(const std::string& name)
{
    for (std::size_t row = 0; KeywordCatalog[row].name != nullptr; ++row) {
        // Unlike editions and components, keywords must match in case too.
        if (name == KeywordCatalog[row].name)
            return row;
    }
    return std::nullopt;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}
