/*
 * Turns an earlier response file back into a Draft and judges single values before they enter one.
 * ReadDraft runs the whole text through ResponseChecker first and parses it only when no
 * diagnostic is an error, so the parsing can stay simple. TakeAssignment sorts each assignment
 * into the draft's fields. DirectoryRefusal and ValueRefusal give the reason as text, or nothing
 * when the value is accepted.
 */
#include "make/draft.h"

#include "catalog/catalog_names.h"
#include "catalog/keyword_catalog.h"
#include "catalog/product_catalog.h"
#include "catalog/value_rules.h"
#include "rules/install_directory_rules.h"

#include <cstring>
#include <string_view>

namespace {

std::string_view WithoutTrailingSpaces(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The draft's MAXAGENTS value, which ValueRefusal hands to the range check. LargestMaxAgents()
// stands in when the value is absent or does not parse.
std::int64_t MaxAgentsOf(const Draft& draft)
{
    const std::optional<std::size_t> row = FindKeyword("MAXAGENTS");
    if (row) {
        const auto it = draft.values.find(*row);
        if (it != draft.values.end()) {
            if (const std::optional<std::int32_t> value = ParseInteger(it->second))
                return *value;
        }
    }
    return LargestMaxAgents();
}

// Takes one assignment of a file the checker has passed into the draft.
void TakeAssignment(Draft& draft, std::string_view keyword, std::string_view value)
{
    if (keyword == "FILE") {
        draft.directory = std::string(value);  // as written, trailing spaces and all
        return;
    }
    value = WithoutTrailingSpaces(value);
    const std::string text(value);
    if (keyword == "COMP") {
        // Until an edition is known, a COMP value is looked up as one; later values are components
        // of that edition, each adding its bit. The order of the lines therefore matters.
        if (!draft.edition)
            draft.edition = FindEdition(text);
        else if (const std::optional<ULONG> component = FindComponent(text, *draft.edition))
            draft.components |= *component;
    } else if (keyword == "CFGUPDATE") {
        draft.cfgUpdate = value == "AUTO";
    } else if (keyword == "SAVEBACKUP") {
        draft.saveBackup = value == "YES";
    } else if (keyword != "OVERWRITE") {
        // A later line for the same keyword replaces the earlier value.
        if (const std::optional<std::size_t> row = FindKeyword(std::string(keyword)))
            draft.values[*row] = text;
    }
}

}  // namespace

Draft DefaultDraft()
{
    Draft draft;
    draft.directory = "C:\\ROZAVA";
    return draft;
}

ReadBack ReadDraft(const std::string& bytes, ULONG codePage)
{
    ReadBack read;
    ResponseChecker checker(codePage);
    checker.feed(bytes.data(), bytes.size());
    read.problems = checker.finish();
    read.usable = true;
    for (const Diagnostic& d : read.problems)
        read.usable = read.usable && d.severity != Severity::Error;
    if (!read.usable)
        return read;

    // The checker has passed every line: each is empty, a comment or KEYWORD = VALUE.
    read.draft.cfgUpdate = true;
    // Both values stand when the file has no such line. The directory gets no default here, unlike
    // in DefaultDraft, so a file without FILE leaves it unset.
    read.draft.saveBackup = false;
    std::string_view rest(bytes);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // On a last line without a newline `end` is npos: substr then takes all that is left, and
        // the next step must remove rest.size(), because npos + 1 wraps to 0 and the loop would
        // not end.
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == '*' || equals == std::string_view::npos)
            continue;
        std::size_t valueStart = equals + 1;
        while (valueStart < line.size() && line[valueStart] == ' ')
            ++valueStart;
        // Trailing spaces of the value are passed on, because FILE keeps them; TakeAssignment
        // strips them for the other keywords.
        TakeAssignment(read.draft, WithoutTrailingSpaces(line.substr(0, equals)), line.substr(valueStart));
    }
    return read;
}

std::optional<std::string> DirectoryRefusal(const std::string& directory)
{
    // Leaves room for the terminating NUL: the copy of size() + 1 bytes into the CCHMAXPATH buffer
    // below relies on it.
    if (directory.size() > CCHMAXPATH - 1)
        return "it is longer than " + std::to_string(CCHMAXPATH - 1) + " bytes";
    if (directory.find('\0') != std::string::npos)
        return std::string("it holds a NUL character");
    char text[CCHMAXPATH];
    std::memcpy(text, directory.c_str(), directory.size() + 1);
    switch (CheckInstallDirectory(text).fault) {
    case DirectoryFault::None: return std::nullopt;
    case DirectoryFault::NoDriveLetter: return std::string("it must start with a drive letter, C to Z");
    case DirectoryFault::FloppyDrive: return std::string("drives A and B cannot be install drives");
    case DirectoryFault::NoRoot: return std::string("the drive letter must be followed by \":\\\"");
    case DirectoryFault::ForbiddenCharacter: return std::string("it holds a character that no directory name may: \" / : * | < > ?");
    case DirectoryFault::EmptyComponent: return std::string("a directory name in it is empty");
    case DirectoryFault::BlankComponent: return std::string("a directory name in it is only spaces and dots");
    }
    return std::nullopt;
}

std::optional<std::string> ValueRefusal(const Draft& draft, std::size_t row, const std::string& value)
{
    const KeywordEntry& entry = KeywordCatalog[row];
    // While no edition is chosen, no keyword is refused here.
    if (draft.edition && !AppliesToEdition(entry, ProductCatalog[*draft.edition].keywordBit))
        return std::string(entry.name) + " does not apply to " + EditionShortName(*draft.edition);
    // The length 3 is needed because the literal holds a NUL, at which a plain C string would end.
    if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return "the value of " + std::string(entry.name) + " holds a line break or NUL";
    if (!value.empty() && (value.back() == ' ' || value.front() == ' '))
        return "the value of " + std::string(entry.name) + " begins or ends with a space";
    if (!IsValueInRange(entry, value, {MaxAgentsOf(draft)})) {
        char range[kRangeTextSize];
        RangeTextOf(entry, range, sizeof range);
        return "the value \"" + value + "\" of " + entry.name + " is out of its range " + range;
    }
    return std::nullopt;
}
