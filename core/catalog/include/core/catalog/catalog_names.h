// The catalogues by name, as the command-line tools meet them: names as the string table spells
// them (bytes of the code page), and the rows they stand for.
#pragma once

#include "core/base/types.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text `id` of the string table.
std::string CatalogText(ULONG id);

// The names of ProductCatalog row `edition`.
std::string EditionShortName(ULONG edition);
std::string EditionLongName(ULONG edition);

// The short names of the editions whose keywordBit is in `keywordBits`, in catalogue order.
std::vector<std::string> EditionShortNames(ULONG keywordBits);

// The short name of the edition a COMP value that names none was most likely meant for: the one
// whose long name it is (as the first line has it, "OXM QV7 for Korvo - Harbor"), else the
// nearest short name, as NearestName finds it; nothing when none is near.
std::optional<std::string> EditionMeantBy(std::string_view name);
// The names of the components whose componentBit is in `componentMask`, in catalogue order.
std::vector<std::string> ComponentNames(ULONG componentMask);

// The edition whose short or long name is `name`, without regard to the case of A to Z.
std::optional<ULONG> FindEdition(const std::string& name);
// The componentBit of the component named `name` (A to Z in either case), when edition row
// `edition` offers it.
std::optional<ULONG> FindComponent(const std::string& name, ULONG edition);
// The row of KeywordCatalog named `name`.
std::optional<std::size_t> FindKeyword(const std::string& name);

// `names` joined by ", ".
std::string Joined(const std::vector<std::string>& names);
