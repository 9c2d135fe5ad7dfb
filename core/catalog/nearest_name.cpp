/*
 * Suggests a name for a misspelt one by computing the edit distance to each candidate and keeping
 * the smallest within a limit set by the misspelt name's length. An empty candidate list gives
 * nothing.
 */
#include "core/catalog/nearest_name.h"

#include <algorithm>
#include <cstddef>

namespace {

char FoldCase(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Counts insertions, deletions and substitutions, keeping a single row of the distance table:
// row[j] is the distance from the part of a read so far to the first j characters of b.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, as it is the diagonal neighbour of
            // the next column.
            const std::size_t above = row[j];
            const bool same = FoldCase(a[i - 1]) == FoldCase(b[j - 1]);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::optional<std::string> NearestName(std::string_view misspelt, const std::vector<std::string>& names)
{
    std::optional<std::string> best;
    // The limit by length: 2 characters give 0, raised to 1; 7 give 2; 30 give 10, cut to 3.
    std::size_t bestDistance = std::max<std::size_t>(1, std::min<std::size_t>(3, misspelt.size() / 3));
    for (const std::string& name : names) {
        const std::size_t distance = EditDistance(misspelt, name);
        // The first name may lie exactly at the limit; after that only a strictly smaller distance
        // replaces it.
        if (distance <= bestDistance && (!best || distance < bestDistance)) {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}
