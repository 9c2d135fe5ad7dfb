/*
 * Turns an earlier response file into a Draft, answers questions about that draft and writes it
 * out again. Bytes fed to DraftReader come back from its reader as typed lines in take(), which
 * has each one checked and then either placed in the draft or listed as unplaced. Comments wait in
 * comments_ until a line that stands for an assignment claims them, and finish() hands over what
 * is left. Comments are filed under the AssignmentKey of the line after them, so reading, Silences
 * and UnwrittenExceptions must build the same key for the same assignment.
 */
#include "core/draft/draft.h"

#include "core/base/text.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/header_words.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/product_catalog.h"
#include "core/catalog/value_rules.h"
#include "core/read/exception_comment.h"
#include "core/read/secret_text.h"
#include "core/rules/text_rules.h"

#include <algorithm>
#include <cstring>
#include <set>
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
    // Also reached when MAXAGENTS has a value that is no integer, so a range bounded by it can
    // still be measured.
    return LargestMaxAgents();
}

namespace {

// Whether the writer writes the comment `line` again from a draft: the title that names an
// edition, or a keyword's range where it has no value. (Exception comments are kept.)
bool IsWrittenAgain(const ResponseLine& line)
{
    // A comment that passes here is dropped on reading, or it would stand twice in the new file. A
    // range comment without catalogueRange is kept like any other.
    return line.kind == LineKind::Comment &&
           (line.commentKind == CommentKind::Title || (line.commentKind == CommentKind::Range && line.catalogueRange));
}

}  // namespace

bool Silences(const Draft& draft, std::string_view keyword, CheckRule rule)
{
    // The same key takeAssignment() files a keyword's comments under, with nothing for the value.
    const auto found = draft.comments.before.find(AssignmentKey(keyword, ""));
    if (found == draft.comments.before.end())
        return false;
    for (const KeptComment& comment : found->second) {
        // The text is parsed again for its rules: the flag alone says only that it is an exception
        // comment, not which rules it names or whether it gives a reason.
        const std::optional<ExceptionComment> exception = comment.exception ? ReadExceptionComment(comment.text) : std::nullopt;
        if (exception && exception->silences(rule))
            return true;
    }
    return false;
}

bool WriteDraft(const Draft& draft, std::FILE* stream, bool hideSecrets)
{
    // Without an edition nothing is written to the stream.
    if (!draft.edition)
        return false;
    // One slot for each catalogue row up to the entry with a null name, so that a row number is
    // also the index here. A slot left null means the draft has no value for the keyword, which
    // differs from an empty value.
    std::vector<PCSZ> values;
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry)
        values.push_back(nullptr);
    for (const auto& [row, value] : draft.values) {
        const bool hidden = hideSecrets && !value.empty() && IsSecretKeyword(KeywordCatalog[row]);
        // The slots borrow the draft's strings, so the draft must stay unchanged until the writer
        // returns. An empty secret is passed as it is, since there is nothing to hide.
        values[row] = hidden ? kHiddenValue : value.c_str();
    }
    ResponseChoice choice{};
    choice.edition = *draft.edition;
    choice.components = draft.components;
    // Carried apart from the text, because a missing directory and an empty one both leave an
    // empty buffer.
    choice.hasDirectory = draft.directory ? TRUE : FALSE;
    std::snprintf(choice.directory, sizeof choice.directory, "%s", draft.directory.value_or("").c_str());
    choice.cfgUpdate = draft.cfgUpdate ? TRUE : FALSE;
    choice.saveBackup = draft.saveBackup ? TRUE : FALSE;
    choice.keywordValues = values.data();
    choice.comments = &draft.comments;
    return WriteResponseChoice(choice, stream);
}

std::vector<std::string> UnwrittenExceptions(const Draft& draft)
{
    // Collects the key of each assignment the writer will write; exception comments filed under
    // another key are the ones left out. The options count as written whatever the draft says.
    std::set<std::string> written;
    for (const HeaderWordEntry& word : kHeaderWords) {
        if (IsOption(word.word))
            written.insert(AssignmentKey(word.name, ""));
    }
    if (draft.directory)
        written.insert(AssignmentKey(HeaderWordOf(HeaderWord::File).name, ""));
    if (draft.edition) {
        written.insert(EditionKey());
        // The mask drops component bits that the present edition does not have, as after a change
        // of edition, so their exceptions are reported.
        for (const std::string& component : ComponentNames(draft.components & ProductCatalog[*draft.edition].componentMask))
            written.insert(AssignmentKey(HeaderWordOf(HeaderWord::Comp).name, component));
        for (const auto& [row, value] : draft.values) {
            if (AppliesToEdition(KeywordCatalog[row], ProductCatalog[*draft.edition].keywordBit))
                written.insert(AssignmentKey(KeywordCatalog[row].name, ""));
        }
    }
    std::vector<std::string> unwritten;
    for (const auto& [key, comments] : draft.comments.before) {
        if (written.contains(key))
            continue;
        for (const KeptComment& comment : comments) {
            if (comment.exception)
                unwritten.push_back(comment.text);
        }
    }
    return unwritten;
}

bool HoldsSecret(const Draft& draft)
{
    for (const auto& [row, value] : draft.values) {
        // A secret keyword with an empty value does not count.
        if (IsSecretKeyword(KeywordCatalog[row]) && !value.empty())
            return true;
    }
    return false;
}

Draft DefaultDraft()
{
    Draft draft;
    // The edition stays unset, so WriteDraft() refuses this draft until one is chosen.
    draft.directory = "C:\\ROZAVA";
    return draft;
}

// reader_ is built from checker_.codePage(), so checker_ has to be declared before it. The
// callback holds this, which ties the reader to this very object.
DraftReader::DraftReader(ULONG codePage, std::size_t problemLimit, Comments comments)
    : checker_(codePage), reader_(checker_.codePage(), [this](const ResponseLine& line) { return take(line); }), kept_(comments)
{
    checker_.setProblemLimit(problemLimit, "too many problems: the file was not read to its end");
    // A Draft starts with both flags true; here they become true only when the line is met.
    draft_.cfgUpdateStated = false;
    draft_.saveBackupStated = false;
}

bool DraftReader::take(const ResponseLine& line)
{
    // The check comes before the line is sorted, because unplace() prefers the checker's own
    // message as the reason.
    const std::span<const Diagnostic> problems = checker_.check(line);
    switch (line.kind) {
    case LineKind::Blank:
        break;
    case LineKind::Comment:
    case LineKind::ExceptionComment:
        // try_emplace keeps the first range comment of a keyword. The line number is noted even
        // for a comment that is then dropped as one the writer writes again.
        if (line.commentKind == CommentKind::Range && line.catalogueRange)
            draft_.rangeLines.try_emplace(line.rangeRow, line.number);
        if (!IsWrittenAgain(line) && (kept_ == Comments::All || line.kind == LineKind::ExceptionComment))
            comments_.push_back({std::string(line.text), line.kind == LineKind::ExceptionComment, line.number});
        break;
    case LineKind::Malformed:
        unplace(line, problems, line.fault.message);
        break;
    case LineKind::Assignment:
        takeAssignment(line, problems);
        break;
    }
    return !checker_.stopped();
}

void DraftReader::takeAssignment(const ResponseLine& line, std::span<const Diagnostic> problems)
{
    if (line.headerWord)
        return takeHeaderWord(*line.headerWord, line, problems);
    const std::string keyword(line.keyword);
    const std::optional<std::size_t> row = line.keywordRow;
    if (!row)
        return unplace(line, problems, "unknown keyword");
    // A keyword given again is listed, and the first value kept, as the checker names the second
    // one at fault.
    if (draft_.values.contains(*row))
        return unplace(line, problems, keyword + " is given again");
    // Problems with the value do not keep it out of the draft: a value out of range is stored as
    // well, and the checker's finding reaches the caller through finish().
    draft_.values[*row] = std::string(TrimTrailingSpaces(line.value));
    place(line, AssignmentKey(keyword, ""));
}

void DraftReader::takeHeaderWord(HeaderWord word, const ResponseLine& line, std::span<const Diagnostic> problems)
{
    // header_ remembers earlier lines, so each header word must pass through it once and in file
    // order: that is how it tells the COMP of the edition from those of components, and a repeated
    // word from a first one.
    const HeaderReading reading = header_.read(word, line.value, line.number);
    const std::string keyword(line.keyword);
    const std::string_view value = TrimTrailingSpaces(line.value);
    using Outcome = HeaderReading::Outcome;
    switch (reading.outcome) {
    case Outcome::Taken: break;
    case Outcome::Repeated: return unplace(line, problems, keyword + " is given again (first on line " + std::to_string(reading.firstLine) + ")");
    case Outcome::UnknownEdition: return unplace(line, problems, "the first COMP names no edition");
    case Outcome::UnknownComponent: return unplace(line, problems, "names no component of " + EditionShortName(*header_.edition()));
    case Outcome::NoEdition: return unplace(line, problems, kNoEditionForComponents);
    case Outcome::WrongWord:
        return unplace(line, problems, keyword + " is " + HeaderWordOf(word).yes + " or " + HeaderWordOf(word).no);
    }
    switch (word) {
    case HeaderWord::File:
        draft_.directory = std::string(line.value);  // as written, trailing spaces and all
        break;
    case HeaderWord::Comp:
        // No component bit on a line that was taken means that this COMP named the edition.
        if (reading.componentBit == 0) {
            draft_.edition = header_.edition();
            return place(line, EditionKey());
        }
        draft_.components |= reading.componentBit;
        break;
    case HeaderWord::Overwrite:
        // The only word the writer writes.
        if (!*header_.option(word))
            return unplace(line, problems, "the file written always says OVERWRITE = YES");
        break;
    case HeaderWord::CfgUpdate:
        draft_.cfgUpdate = *header_.option(word);
        draft_.cfgUpdateStated = true;
        break;
    case HeaderWord::SaveBackup:
        draft_.saveBackup = *header_.option(word);
        draft_.saveBackupStated = true;
        break;
    }
    // UnwrittenExceptions() passes no value for FILE and the options, so the keys agree only as
    // long as AssignmentKey gives the same key for those words with and without a value.
    place(line, AssignmentKey(keyword, value));
}

// The comments read since the last assignment stand before this one, and are written before it.
void DraftReader::place(const ResponseLine& line, const std::string& key)
{
    // Noted before the early return, so that a line without comments is recorded too.
    draft_.placedLines[line.number] = key;
    if (comments_.empty())
        return;
    std::vector<KeptComment>& before = draft_.comments.before[key];
    before.insert(before.end(), std::make_move_iterator(comments_.begin()), std::make_move_iterator(comments_.end()));
    comments_.clear();
}

// A line without a place, listed with why: the checker's word for it where it has one.
void DraftReader::unplace(const ResponseLine& line, std::span<const Diagnostic> problems, std::string why)
{
    // A LineEnd problem says nothing about why the line has no place, so it is passed over.
    const auto said = std::find_if(problems.begin(), problems.end(), [](const Diagnostic& d) { return d.rule != CheckRule::LineEnd; });
    // Has to be worked out before comments_ is moved into the unplaced line below. It asks for a
    // waiting exception comment of any kind, not for one naming a certain rule.
    const bool excepted = std::any_of(comments_.begin(), comments_.end(), [](const KeptComment& c) { return c.exception; });
    UnplacedLine unplaced;
    unplaced.line = line.number;
    // A malformed line is what it is, whatever an exception let pass.
    if (line.kind == LineKind::Malformed)
        unplaced.why = line.fault.message;
    else
        unplaced.why = said != problems.end() ? said->message : excepted ? "an exception let it pass the check" : std::move(why);
    if (line.kind == LineKind::Assignment) {
        unplaced.header = line.headerWord;
        // header_ has already read this line, so compLine() can be compared with it; a later COMP
        // gives false.
        unplaced.namesEdition = unplaced.header == HeaderWord::Comp && header_.compLine() == line.number;
        unplaced.keyword = std::string(line.keyword);
        unplaced.value = std::string(TrimTrailingSpaces(line.value));
        // Goes by the keyword's text, as an unknown keyword has no catalogue row to ask. Only text
        // has the secret hidden; value keeps it as read, so text is the one to show.
        const bool hidden = NamesSecret(line.keyword) && !unplaced.value.empty();
        unplaced.text = unplaced.keyword + " = " + (hidden ? std::string(kHiddenValue) : unplaced.value);
    } else {
        unplaced.text = WithSecretHidden(line.length > 0 ? line.start : line.text);
    }
    unplaced.length = line.length > 0 ? line.length : line.text.size();
    // The comments before it stay with it; a comment that is no line itself passes them on.
    if (line.standsForAssignment) {
        unplaced.comments = std::move(comments_);
        comments_.clear();
    }
    unplaced_.push_back(std::move(unplaced));
}

ReadBack DraftReader::finish()
{
    // The reader goes first, so that a line it still hands over is checked and filed before the
    // results are collected.
    reader_.finish();
    ReadBack read;
    read.problems = checker_.finish();
    read.complete = !checker_.stopped();
    // Only errors and a stopped read count here: warnings leave it true, and unplaced lines have
    // to be looked at on their own.
    read.usable = read.complete && std::none_of(read.problems.begin(), read.problems.end(),
                                                [](const Diagnostic& d) { return d.severity == Severity::Error; });
    // Comments with no assignment after them go to the end of the draft. The members are moved out
    // from here on, so finish() ends the use of this reader.
    draft_.comments.atEnd = std::move(comments_);
    read.draft = std::move(draft_);
    read.unplaced = std::move(unplaced_);
    return read;
}

std::optional<std::string> ValueRefusal(const Draft& draft, std::size_t row, const std::string& value,
                                        const CodePageText& codePage)
{
    const KeywordEntry& entry = KeywordCatalog[row];
    if (const std::optional<TextFault> fault = FindTextFault(value, codePage))
        return "the value of " + std::string(entry.name) + " cannot be written: " + fault->description;
    // takeAssignment() cuts trailing spaces, so a value ending in one would not come back the
    // same. The test for empty guards front() and back().
    if (!value.empty() && (value.back() == ' ' || value.front() == ' '))
        return "the value of " + std::string(entry.name) + " begins or ends with a space";
    // An exception comment can let a value out of range pass, but neither of the two refusals
    // above.
    if (!IsValueInRange(entry, value, {MaxAgentsOf(draft), &codePage.leadBytes()}) && !Silences(draft, entry.name, CheckRule::ValueRange)) {
        char range[kRangeTextSize];
        RangeTextOf(entry, range, sizeof range);
        return "the value \"" + (IsSecretKeyword(entry) ? std::string(kHiddenValue) : value) + "\" of " + entry.name +
               " is out of its range " + range + UnstatedBound(entry, value);
    }
    return std::nullopt;
}
