/*
 * Turns header assignments into a chosen edition, its components, a directory and options, and
 * answers each with a HeaderReading. ResponseHeader::read hands COMP to readComp and settles FILE
 * and the options itself. Assignments must come in file order, since the first COMP fixes the
 * edition that later ones are looked up in. A stored line of 0 means not yet given, so line
 * numbers must start at 1.
 */
#include "core/read/response_header.h"

#include "core/base/text.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/product_catalog.h"

#include <algorithm>
#include <bit>

std::optional<ULONG> EditionOfTitle(const ResponseLine& line)
{
    if (line.kind != LineKind::Comment || line.commentKind != CommentKind::Title)
        return std::nullopt;
    return static_cast<ULONG>(line.titleEdition);
}

std::optional<ULONG> EditionOfShortName(std::string_view name)
{
    for (ULONG row = 0; ProductCatalog[row].longNameId != 0; ++row) {
        if (name == EditionShortName(row))
            return row;
    }
    return std::nullopt;
}

std::optional<ULONG> ComponentOfEdition(std::string_view name, ULONG edition)
{
    for (const ComponentEntry* component = ComponentCatalog; component->componentBit != 0; ++component) {
        // The mask keeps out a component of another edition even when its name matches. `edition`
        // must be a row of ProductCatalog, as it is used directly as an index.
        if ((component->componentBit & ProductCatalog[edition].componentMask) != 0 && name == CatalogText(component->nameId))
            return component->componentBit;
    }
    return std::nullopt;
}

HeaderReading ResponseHeader::read(HeaderWord word, std::string_view value, std::size_t line)
{
    HeaderReading reading{word};
    const auto repeated = [&](std::size_t first) {
        reading.outcome = HeaderReading::Outcome::Repeated;
        reading.firstLine = first;
        return reading;
    };
    if (word == HeaderWord::Comp)
        return readComp(TrimTrailingSpaces(value), line);
    if (word == HeaderWord::File) {
        if (directory_)
            return repeated(directoryLine_);
        directory_ = std::string(value);
        directoryLine_ = line;
        return reading;
    }
    const std::size_t index = OptionIndex(word);
    if (optionLines_[index] != 0)
        return repeated(optionLines_[index]);
    // The line is stored before the value is judged, so a wrong word still counts as given: a
    // later, correct one is answered Repeated and the option stays without a value.
    optionLines_[index] = line;
    const HeaderWordEntry& entry = HeaderWordOf(word);
    value = TrimTrailingSpaces(value);
    if (value == entry.yes || value == entry.no)
        options_[index] = value == entry.yes;
    else
        reading.outcome = HeaderReading::Outcome::WrongWord;
    return reading;
}

HeaderReading ResponseHeader::readComp(std::string_view name, std::size_t line)
{
    HeaderReading reading{HeaderWord::Comp};
    if (compLine_ == 0) {
        compLine_ = line;
        edition_ = EditionOfShortName(name);
        if (!edition_)
            reading.outcome = HeaderReading::Outcome::UnknownEdition;
        return reading;
    }
    // A first COMP that named no edition has still set compLine_, so later ones end here and are
    // not tried as editions.
    if (!edition_) {
        reading.outcome = HeaderReading::Outcome::NoEdition;
        return reading;
    }
    const std::optional<ULONG> component = ComponentOfEdition(name, *edition_);
    if (!component) {
        reading.outcome = HeaderReading::Outcome::UnknownComponent;
        return reading;
    }
    reading.componentBit = *component;
    // The bit's position is the slot: componentBit 4 has two trailing zeros and uses
    // componentLines_[2].
    std::size_t& first = componentLines_[static_cast<std::size_t>(std::countr_zero(*component))];
    if (first != 0) {
        reading.outcome = HeaderReading::Outcome::Repeated;
        reading.firstLine = first;
        return reading;
    }
    first = line;
    return reading;
}
