/*
 * Finds a header word by comparing the name with each row, case included. The compile-time check
 * keeps row i holding the word of value i, because HeaderWordOf uses that value as an index.
 */
#include "core/catalog/header_words.h"

namespace {

constexpr bool InEnumerationOrder()
{
    for (std::size_t i = 0; i < std::size(kHeaderWords); ++i) {
        if (static_cast<std::size_t>(kHeaderWords[i].word) != i)
            return false;
    }
    return true;
}
static_assert(InEnumerationOrder(), "one row per header word, in the order of HeaderWord");

}  // namespace

std::optional<HeaderWord> HeaderWordNamed(std::string_view name)
{
    for (const HeaderWordEntry& entry : kHeaderWords) {
        if (name == entry.name)
            return entry.word;
    }
    return std::nullopt;
}
