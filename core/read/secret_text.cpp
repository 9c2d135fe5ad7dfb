/*
 * Hides what follows a secret keyword's name before a line is shown. WithSecretHidden first judges
 * the word LeadingName finds, where NamesSecret also accepts near spellings, then searches the
 * whole line for the names themselves. Both paths cut the line through HiddenAfter and draw on the
 * list SecretNames builds once from the catalogue.
 */
#include "core/read/secret_text.h"

#include "core/catalog/keyword_catalog.h"
#include "core/catalog/nearest_name.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const std::vector<std::string>& SecretNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> found;
        for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry) {
            if (IsSecretKeyword(*entry))
                found.emplace_back(entry->name);
        }
        return found;
    }();
    return names;
}

constexpr const char* kSeparators = " \t=:";

// `line` with what follows position `end` (past its separators) hidden; as it is when nothing
// follows.
std::string HiddenAfter(std::string_view line, std::size_t end)
{
    // For "NAME = abc" and `end` 4 the value starts at 7, so "NAME = " stays and the rest is
    // replaced.
    const std::size_t value = line.find_first_not_of(kSeparators, end);
    return value == std::string_view::npos ? std::string(line) : std::string(line.substr(0, value)) + kHiddenValue;
}

}  // namespace

bool NamesSecret(std::string_view name)
{
    if (name.empty())
        return false;
    if (IsSecretKeywordName(name))
        return true;
    return NearestName(name, SecretNames()).has_value();
}

std::string_view LeadingName(std::string_view line)
{
    // A line of only '*' and spaces gives npos; the min makes that an empty name, where substr
    // would throw.
    const std::size_t start = std::min(line.find_first_not_of("* "), line.size());
    const std::string_view rest = line.substr(start);
    return rest.substr(0, std::min(rest.find_first_of(kSeparators), rest.size()));
}

std::string WithSecretHidden(std::string_view line)
{
    const std::string_view name = LeadingName(line);
    if (NamesSecret(name))
        return HiddenAfter(line, static_cast<std::size_t>(name.data() + name.size() - line.data()));
    std::string upper(line);
    // Only a to z change, byte for byte, so a position found in the copy also holds in `line`.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    for (const std::string& secret : SecretNames()) {
        const std::size_t at = upper.find(secret);
        if (at != std::string::npos)
            return HiddenAfter(line, at + secret.size());
    }
    return std::string(line);
}
