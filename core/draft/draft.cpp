#include "core/draft/draft.h"

#include "core/base/text.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/value_rules.h"
#include "core/check/exception_comment.h"
#include "core/rules/text_rules.h"

#include <algorithm>
#include <cstring>
#include <string_view>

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

namespace {

// Takes one assignment of a file the checker has passed into the draft, with the exception
// comments before it.
void TakeAssignment(Draft& draft, std::size_t line, std::string_view keyword, std::string_view value,
                    const std::vector<std::string>& exceptions)
{
    if (!exceptions.empty())
        draft.exceptions[ExceptionKey(keyword, TrimTrailingSpaces(value))] = exceptions;
    // What the writer has no place for is listed, never dropped or changed without a word: an
    // exception in the file can have let it pass the check. A repeated assignment is listed too,
    // and the first one kept, as the checker names the second one at fault.
    const auto unkept = [&] { draft.unkept.push_back({line, std::string(keyword), std::string(TrimTrailingSpaces(value))}); };
    if (keyword == "FILE") {
        if (draft.directory)
            unkept();
        else
            draft.directory = std::string(value);  // as written, trailing spaces and all
        return;
    }
    value = TrimTrailingSpaces(value);
    const std::string text(value);
    if (keyword == "COMP") {
        if (!draft.compSeen) {
            draft.compSeen = true;
            draft.edition = FindEdition(text);
            if (!draft.edition)
                unkept();
        } else if (!draft.edition) {
            unkept();
        } else if (const std::optional<ULONG> component = FindComponent(text, *draft.edition)) {
            draft.components |= *component;
        } else {
            unkept();
        }
    } else if (keyword == "CFGUPDATE" && (value == "AUTO" || value == "MANUAL")) {
        draft.cfgUpdate = value == "AUTO";
    } else if (keyword == "SAVEBACKUP" && (value == "YES" || value == "NO")) {
        draft.saveBackup = value == "YES";
    } else if (keyword == "OVERWRITE" && value == "YES") {
        // The only value the writer writes.
    } else if (const std::optional<std::size_t> row = FindKeyword(std::string(keyword)); row && !draft.values.contains(*row)) {
        draft.values[*row] = text;
        draft.valueLines[*row] = line;
    } else {
        unkept();
    }
}

// Whether the writer writes the comment `line` (number `number`) again from a draft: the title
// that names the edition, a keyword's range where it has no value, or a comment that says nothing.
// (An exception comment is written again with the assignment it stands before.)
bool IsWrittenAgain(std::string_view line, std::size_t number)
{
    const std::string_view text = TrimSpaces(line.substr(1));
    if (text.empty())
        return true;
    if (number == 1 && FindEdition(std::string(text)))
        return true;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return false;
    const std::optional<std::size_t> row = FindKeyword(std::string(TrimSpaces(text.substr(0, equals))));
    if (!row)
        return false;
    char range[kRangeTextSize];
    RangeTextOf(KeywordCatalog[*row], range, sizeof range);
    return TrimSpaces(text.substr(equals + 1)) == range;
}

// A comment as it may be shown: whatever follows a password's name, in any case and after any
// separator, is hidden, as a password is in every other line shown.
std::string ShownComment(std::string_view line)
{
    std::string upper(line);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry) {
        if (!IsSecretKeyword(*entry))
            continue;
        const std::size_t at = upper.find(entry->name);
        if (at == std::string::npos)
            continue;
        const std::size_t end = at + std::strlen(entry->name);
        const std::size_t value = line.find_first_not_of(" \t=:", end);
        return value == std::string_view::npos ? std::string(line) : std::string(line.substr(0, value)) + kHiddenValue;
    }
    return std::string(line);
}

}  // namespace

bool Silences(const Draft& draft, std::string_view keyword, CheckRule rule)
{
    const auto found = draft.exceptions.find(ExceptionKey(keyword, ""));
    if (found == draft.exceptions.end())
        return false;
    const std::vector<CheckRule> rules = RulesSilencedBy(found->second);
    return std::find(rules.begin(), rules.end(), rule) != rules.end();
}

bool WriteDraft(const Draft& draft, std::FILE* stream, bool hideSecrets)
{
    if (!draft.edition)
        return false;
    std::vector<PCSZ> values;
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry)
        values.push_back(nullptr);
    for (const auto& [row, value] : draft.values) {
        const bool hidden = hideSecrets && !value.empty() && IsSecretKeyword(KeywordCatalog[row]);
        values[row] = hidden ? kHiddenValue : value.c_str();
    }
    ResponseChoice choice{};
    choice.edition = *draft.edition;
    choice.components = draft.components;
    choice.hasDirectory = draft.directory ? TRUE : FALSE;
    std::snprintf(choice.directory, sizeof choice.directory, "%s", draft.directory.value_or("").c_str());
    choice.cfgUpdate = draft.cfgUpdate ? TRUE : FALSE;
    choice.saveBackup = draft.saveBackup ? TRUE : FALSE;
    choice.keywordValues = values.data();
    choice.exceptions = &draft.exceptions;
    return WriteResponseChoice(choice, stream);
}

bool HoldsSecret(const Draft& draft)
{
    for (const auto& [row, value] : draft.values) {
        if (IsSecretKeyword(KeywordCatalog[row]) && !value.empty())
            return true;
    }
    return false;
}

std::optional<OutputFailure> SaveDraft(const Draft& draft, const std::string& path, ExistingFile existing)
{
    // A file with a password is its owner's alone, as ssh wants of a private key.
    const auto write = [&](std::FILE* stream) { return WriteDraft(draft, stream); };
    return WriteOutputFile(path, existing, write, HoldsSecret(draft) ? Readers::OwnerOnly : Readers::AsUsual);
}

Draft DefaultDraft()
{
    Draft draft;
    draft.directory = "C:\\ROZAVA";
    return draft;
}

std::string UnkeptLine::text() const
{
    return keyword + " = " + (IsSecretKeywordName(keyword) && !value.empty() ? std::string(kHiddenValue) : value);
}

DraftReader::DraftReader(ULONG codePage, std::size_t problemLimit)
    : checker_(codePage, [this](std::string_view keyword, std::string_view value, const std::vector<std::string>& exceptions) {
          TakeAssignment(draft_, checker_.lineNumber(), keyword, value, exceptions);
          unappliedExceptions_.clear();
      })
{
    // A file with this many problems is refused whatever the rest holds; reading on would only
    // keep more of them.
    checker_.setProblemLimit(problemLimit);
    // An editor shows the lines it cannot take.
    checker_.setKeepSourceLines(true);
    checker_.setCommentListener([this](std::string_view line) {
        if (ReadExceptionComment(line))
            unappliedExceptions_.push_back({checker_.lineNumber(), ShownComment(line)});
        else if (!IsWrittenAgain(line, checker_.lineNumber()))
            draft_.comments.push_back({checker_.lineNumber(), ShownComment(line)});
    });
}

ReadBack DraftReader::finish()
{
    ReadBack read;
    read.problems = checker_.finish();
    // Exception comments after the last assignment apply to none, and are not written again.
    draft_.comments.insert(draft_.comments.end(), unappliedExceptions_.begin(), unappliedExceptions_.end());
    std::stable_sort(draft_.comments.begin(), draft_.comments.end(), [](const UnkeptComment& a, const UnkeptComment& b) { return a.line < b.line; });
    // A file not read to its end would lose what follows, warnings or not.
    if (checker_.stopped()) {
        read.problems.push_back({read.problems.empty() ? 1 : read.problems.back().line, 1, Severity::Error, CheckRule::TooManyProblems, "",
                                 "too many problems: the file was not read to its end", ""});
        read.draft = std::move(draft_);
        return read;
    }
    read.usable = true;
    for (const Diagnostic& d : read.problems)
        read.usable = read.usable && d.severity != Severity::Error;
    read.draft = std::move(draft_);
    return read;
}

std::optional<std::string> ValueRefusal(const Draft& draft, std::size_t row, const std::string& value,
                                        const CodePageText& codePage)
{
    const KeywordEntry& entry = KeywordCatalog[row];
    if (const std::optional<TextFault> fault = FindTextFault(value, codePage))
        return "the value of " + std::string(entry.name) + " cannot be written: " + fault->description;
    if (!value.empty() && (value.back() == ' ' || value.front() == ' '))
        return "the value of " + std::string(entry.name) + " begins or ends with a space";
    if (!IsValueInRange(entry, value, {MaxAgentsOf(draft)}) && !Silences(draft, entry.name, CheckRule::ValueRange)) {
        char range[kRangeTextSize];
        RangeTextOf(entry, range, sizeof range);
        return "the value \"" + (IsSecretKeyword(entry) ? std::string(kHiddenValue) : value) + "\" of " + entry.name +
               " is out of its range " + range;
    }
    return std::nullopt;
}
