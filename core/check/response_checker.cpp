#include "core/check/response_checker.h"

#include "core/base/text.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/nearest_name.h"
#include "core/catalog/product_catalog.h"
#include "core/catalog/value_rules.h"
#include "core/read/secret_text.h"
#include "core/rules/install_directory_rules.h"

#include <algorithm>
#include <cstring>

namespace {

// The header's names and every keyword: what a misspelt keyword may have been meant to be.
std::vector<std::string> AssignableNames()
{
    std::vector<std::string> names;
    for (const HeaderWordEntry& word : kHeaderWords)
        names.emplace_back(word.name);
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry)
        names.emplace_back(entry->name);
    return names;
}

std::string RangeOf(const KeywordEntry& entry)
{
    char range[kRangeTextSize];
    RangeTextOf(entry, range, sizeof range);
    return range;
}

// The words a keyword's value is chosen from, as names a misspelt value may have been meant to be.
std::vector<std::string> WordsOf(const KeywordEntry& entry)
{
    const std::span<const std::string_view> words = ValueWords(entry);
    return {words.begin(), words.end()};
}

const std::vector<CheckRule> kNoExceptions;

}  // namespace

std::string WrongEditionMessage(std::size_t row, ULONG edition)
{
    const KeywordEntry& entry = KeywordCatalog[row];
    return std::string(entry.name) + " does not apply to " + EditionShortName(edition) + "; it applies to " +
           Joined(EditionShortNames(entry.editionMask));
}

std::string UnknownComponentMessage(std::string_view quotedName, ULONG edition)
{
    const ProductEntry& product = ProductCatalog[edition];
    return std::string(quotedName) + " is not a component of " + CatalogText(product.shortNameId) + "; its components are " +
           Joined(ComponentNames(product.componentMask));
}

ResponseChecker::ResponseChecker(ULONG codePage)
    : codePage_(codePage), reader_(codePage_, [this](const ResponseLine& line) {
          check(line);
          return !stopped_;
      })
{
    std::size_t keywords = 0;
    while (KeywordCatalog[keywords].name != nullptr)
        ++keywords;
    keywordLines_.assign(keywords, 0);
}

void ResponseChecker::setProblemLimit(std::size_t limit, std::string whenStopped)
{
    problemLimit_ = limit;
    whenStopped_ = std::move(whenStopped);
}

std::string ResponseChecker::quoted(std::string_view bytes) const
{
    return '"' + codePage_.toUtf8(bytes) + '"';
}

void ResponseChecker::report(const Place& place, std::size_t column, CheckRule rule, std::string_view keyword, std::string message,
                             std::optional<Severity> severity, std::optional<std::string> suggestion)
{
    const std::optional<Severity> level = levels_.apply(rule, severity.value_or(TextOf(rule).severity));
    if (stopped_ || !level || std::find(place.excepted.begin(), place.excepted.end(), rule) != place.excepted.end())
        return;
    (atEnd_ ? endProblems_ : lineProblems_)
        .push_back({place.line, column, *level, rule, std::string(keyword), std::move(message),
                    std::string(place.source), std::move(suggestion).value_or(std::string())});
    ++reported_;
    stopped_ = problemLimit_ != 0 && reported_ >= problemLimit_;
}

// The problems of the line checked last go to wait for the end of the file, in column order.
void ResponseChecker::keepLineProblems()
{
    if (lineProblems_.empty())
        return;
    std::stable_sort(lineProblems_.begin(), lineProblems_.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.column < b.column; });
    for (Diagnostic& d : lineProblems_)
        readProblems_.add(std::move(d));
    lineProblems_.clear();
}

std::span<const Diagnostic> ResponseChecker::check(const ResponseLine& line)
{
    keepLineProblems();
    if (stopped_)
        return {};
    if (line.end == LineEnd::LfAlone && !firstBareLineFeed_)
        firstBareLineFeed_ = line.number;
    if (line.end == LineEnd::None)
        report({line.number, kNoExceptions, {}}, line.text.size() + 1, CheckRule::LineEnd, "", "the last line has no line end");
    // The exception comments before a line apply to the first line that stands where an
    // assignment does, whatever it holds: never to a later one.
    std::vector<CheckRule> excepted;
    if (line.standsForAssignment) {
        excepted = std::move(pendingRules_);
        pendingRules_.clear();
        pendingFirstLine_ = 0;
    }
    // A line is shown with a secret in it hidden, whatever else is wrong with it.
    const std::string shown = keepSourceLines_ ? WithSecretHidden(line.text) : std::string();
    const Place place{line.number, excepted, shown};
    if (line.kind == LineKind::Malformed && line.standsForAssignment)
        warnOfSecret(line, place);
    switch (line.kind) {
    case LineKind::Blank:            break;
    case LineKind::Comment:          if (line.number == 1) titleEdition_ = EditionOfTitle(line); break;
    case LineKind::ExceptionComment: takeException(line); break;
    case LineKind::Assignment:       checkAssignment(line, place); break;
    case LineKind::Malformed:        report(place, line.fault.column, line.fault.rule, "", line.fault.message); break;
    }
    return lineProblems_;
}

// The rules are silenced on the next assignment line when the exception gives its reason; one
// without a reason silences nothing, so that every exception in a file says why it is there.
void ResponseChecker::takeException(const ResponseLine& line)
{
    if (pendingFirstLine_ == 0)
        pendingFirstLine_ = line.number;
    if (!honourExceptions_)
        return;
    const ExceptionComment& exception = line.exception;
    const std::string shown = keepSourceLines_ ? WithSecretHidden(line.text) : std::string();
    const Place place{line.number, kNoExceptions, shown};
    const std::string usage = "; write '* qv7resp-check: ignore RULE[,RULE] -- REASON'";
    if (exception.saysIgnore && exception.rules.empty() && exception.unknownNames.empty())
        return report(place, 1, CheckRule::BadIgnore, "", "the exception names no rule" + usage);
    if (!exception.saysIgnore)
        return report(place, 1, CheckRule::BadIgnore, "", "an exception comment must say 'ignore'" + usage);
    if (!exception.givesReason)
        return report(place, 1, CheckRule::BadIgnore, "", "the exception gives no reason, and so silences nothing" + usage);
    for (const std::string_view name : exception.unknownNames)
        report(place, 1, CheckRule::BadIgnore, "", "the exception names no rule " + quoted(name) + "; qv7resp-check --list-rules lists them");
    pendingRules_.insert(pendingRules_.end(), exception.rules.begin(), exception.rules.end());
}

void ResponseChecker::checkAssignment(const ResponseLine& line, const Place& place)
{
    if (line.headerWord)
        return checkHeaderWord(*line.headerWord, line, place);
    checkKeyword(line, place);
}

// A line that fails to be an assignment may still hold a secret where others can read it.
void ResponseChecker::warnOfSecret(const ResponseLine& line, const Place& place)
{
    const std::string_view name = LeadingName(line.text);
    const std::size_t value = line.text.find_first_not_of(" \t=:", static_cast<std::size_t>(name.data() + name.size() - line.text.data()));
    if (readableByOthers_ && IsSecretKeywordName(name) && value != std::string_view::npos)
        report(place, 1, CheckRule::SecretReadable, name,
               std::string(name) + " holds a secret, and group or others may read the file; make it its owner's alone: chmod 600");
}

void ResponseChecker::checkHeaderWord(HeaderWord word, const ResponseLine& line, const Place& place)
{
    const HeaderReading reading = header_.read(word, line.value, line.number);
    const std::string keyword(line.keyword);
    const std::size_t column = line.valueColumn;
    const std::string_view value = TrimTrailingSpaces(line.value);
    using Outcome = HeaderReading::Outcome;
    switch (reading.outcome) {
    case Outcome::Taken:
        if (word != HeaderWord::File)
            return;
        if (const std::optional<DirectoryProblem> problem = FindDirectoryProblem(line.value, codePage_.leadBytes())) {
            const bool ruleBroken = problem->fault != DirectoryFault::TooLong && problem->fault != DirectoryFault::HoldsNul;
            report(place, column + problem->offset, CheckRule::Directory, keyword, (ruleBroken ? "invalid install directory: " : "") + problem->description);
        }
        return;
    case Outcome::Repeated:
        if (word == HeaderWord::Comp) {
            // The same component twice asks for nothing more than once does.
            report(place, column, CheckRule::Repeated, keyword,
                   "the component " + quoted(value) + " is listed again (first on line " + std::to_string(reading.firstLine) + ")",
                   Severity::Warning);
            return;
        }
        report(place, 1, CheckRule::Repeated, keyword, keyword + " is given again (first on line " + std::to_string(reading.firstLine) + ")");
        return;
    case Outcome::UnknownEdition:
        report(place, column, CheckRule::UnknownEdition, keyword,
               "the first COMP names the edition, and " + quoted(value) + " is none of " + Joined(EditionShortNames(~0u)), std::nullopt,
               EditionMeantBy(value));
        return;
    case Outcome::UnknownComponent: {
        const ProductEntry& edition = ProductCatalog[*header_.edition()];
        report(place, column, CheckRule::UnknownComponent, keyword, UnknownComponentMessage(quoted(value), *header_.edition()), std::nullopt,
               NearestName(value, ComponentNames(edition.componentMask)));
        return;
    }
    case Outcome::NoEdition:
        return;
    case Outcome::WrongWord: {
        const HeaderWordEntry& entry = HeaderWordOf(word);
        report(place, column, CheckRule::OptionValue, keyword,
               keyword + " is " + entry.yes + " or " + entry.no + ", not " + quoted(value), std::nullopt,
               NearestName(value, {entry.yes, entry.no}));
        return;
    }
    }
}

void ResponseChecker::checkKeyword(const ResponseLine& line, const Place& place)
{
    const std::string_view keyword = line.keyword;
    const std::string_view value = TrimTrailingSpaces(line.value);
    if (!line.keywordRow) {
        std::string message = "unknown keyword " + quoted(keyword);
        // The names are made once a checker, and the last unknown keyword's nearest kept: a file
        // that repeats one is checked as fast as one of known keywords.
        if (assignableNames_.empty())
            assignableNames_ = AssignableNames();
        if (!lastUnknown_ || *lastUnknown_ != keyword) {
            lastUnknown_ = std::string(keyword);
            lastUnknownNearest_ = NearestName(keyword, assignableNames_);
        }
        const std::optional<std::string>& near = lastUnknownNearest_;
        if (near)
            message += "; did you mean \"" + *near + "\"?";
        report(place, 1, CheckRule::UnknownKeyword, keyword, message, std::nullopt, near);
        return;
    }
    const std::size_t row = *line.keywordRow;
    const KeywordEntry& entry = KeywordCatalog[row];
    // A keyword given again is at fault, and its value is checked all the same: an exception for
    // the repetition lets the line pass, never a value out of range.
    const bool repeated = keywordLines_[row] != 0;
    if (repeated)
        report(place, 1, CheckRule::Repeated, keyword, std::string(entry.name) + " is given again (first on line " + std::to_string(keywordLines_[row]) + ")");
    else
        keywordLines_[row] = line.number;
    const bool measuredByMaxAgents = IsMeasuredByMaxAgents(entry);
    // The checks at the end of the file are of each keyword's first use: one record a keyword,
    // however often a file repeats one. A use given again is checked now, against the MAXAGENTS
    // known so far.
    if (!repeated)
        keywordUses_.push_back({line.number, line.valueColumn, row, measuredByMaxAgents ? std::string(value) : std::string(), place.excepted,
                                std::string(place.source)});
    else if (measuredByMaxAgents)
        checkMeasuredRange(place, line.valueColumn, row, value);
    if (!repeated && !value.empty())
        filled_.push_back(row);
    // A value the catalogue takes, past what the site allows.
    for (const SiteLimit& limit : limits_) {
        const std::optional<std::int32_t> number = limit.row == row ? ParseInteger(value) : std::nullopt;
        if (number && (*number < limit.low || *number > limit.high) && IsValueInRange(entry, value, {LargestMaxAgents(), &codePage_.leadBytes()}))
            report(place, line.valueColumn, CheckRule::SiteRange, keyword,
                   "the value " + quoted(value) + " of " + entry.name + " is out of the range the configuration allows (limit " + entry.name + " = " +
                       std::to_string(limit.low) + " - " + std::to_string(limit.high) + ")");
    }
    // A value of a keyword the run keeps unique across files, for the check once all are read.
    if (!repeated && std::find(watched_.begin(), watched_.end(), row) != watched_.end()) {
        const bool excepted = std::find(place.excepted.begin(), place.excepted.end(), CheckRule::DuplicateValue) != place.excepted.end();
        watchedValues_.push_back({row, std::string(value), line.number, line.valueColumn, excepted, std::string(place.source)});
    }
    // Of a keyword given again, the first line is the one the file's readers and edition judge.
    if (!repeated && readableByOthers_ && IsSecretKeyword(entry) && !value.empty())
        report(place, 1, CheckRule::SecretReadable, keyword,
               std::string(entry.name) + " holds a secret, and group or others may read the file; make it its owner's alone: chmod 600");
    if (!repeated && std::strcmp(entry.name, "MAXAGENTS") == 0 && IsValueInRange(entry, value, {LargestMaxAgents(), &codePage_.leadBytes()}))
        maxAgents_ = *ParseInteger(value);
    // A secret stays out of reports, which end up in build logs.
    if (!measuredByMaxAgents && !IsValueInRange(entry, value, {LargestMaxAgents(), &codePage_.leadBytes()}))
        report(place, line.valueColumn, CheckRule::ValueRange, keyword,
               "the value " + (IsSecretKeyword(entry) ? '"' + std::string(kHiddenValue) + '"' : quoted(value)) + " of " + entry.name +
                   " is out of its range " + RangeOf(entry) + UnstatedBound(entry, value),
               std::nullopt, NearestName(value, WordsOf(entry)));
}

void ResponseChecker::finishHeader()
{
    const Place first{1, kNoExceptions, {}};
    if (!header_.compSeen())
        report(first, 1, CheckRule::NoEdition, "COMP", "no COMP line names the edition");
    const std::optional<ULONG> edition = header_.edition();
    if (titleEdition_ && edition && *titleEdition_ != *edition)
        report(first, 1, CheckRule::TitleEdition, "", "the first line names " + EditionLongName(*titleEdition_) + ", but COMP names " + EditionShortName(*edition));
    for (const HeaderWordEntry& word : kHeaderWords) {
        if (IsOption(word.word) && header_.optionLine(word.word) == 0)
            report(first, 1, CheckRule::MissingOption, word.name, "no " + std::string(word.name) + " line");
    }
    if (edition && !allowedEditions_.empty() &&
        std::find(allowedEditions_.begin(), allowedEditions_.end(), *edition) == allowedEditions_.end()) {
        std::vector<std::string> allowed;
        for (const ULONG row : allowedEditions_)
            allowed.push_back(EditionShortName(row));
        report({header_.compLine(), kNoExceptions, {}}, 1, CheckRule::SiteEdition, "COMP",
               EditionShortName(*edition) + " is none of the editions the configuration allows (editions = " + Joined(allowed) + ")");
    }
}

void ResponseChecker::finishKeywords()
{
    const std::optional<ULONG> edition = header_.edition();
    for (const KeywordUse& use : keywordUses_) {
        const KeywordEntry& entry = KeywordCatalog[use.entry];
        const Place place{use.line, use.excepted, use.source};
        if (edition && !AppliesToEdition(entry, ProductCatalog[*edition].keywordBit)) {
            report(place, 1, CheckRule::WrongEdition, entry.name, WrongEditionMessage(use.entry, *edition));
        }
        if (IsMeasuredByMaxAgents(entry))
            checkMeasuredRange(place, use.column, use.entry, use.value);
    }
    // What the site requires of a file of an edition that has the keyword.
    const Place first{1, kNoExceptions, {}};
    for (const std::size_t row : required_) {
        const KeywordEntry& entry = KeywordCatalog[row];
        if (!edition || !AppliesToEdition(entry, ProductCatalog[*edition].keywordBit) ||
            std::find(filled_.begin(), filled_.end(), row) != filled_.end())
            continue;
        report(first, 1, CheckRule::MissingRequired, entry.name,
               std::string(entry.name) + " is not filled in, and the configuration requires it (require = " + entry.name + ")");
    }
}

void ResponseChecker::checkMeasuredRange(const Place& place, std::size_t column, std::size_t row, std::string_view value)
{
    const KeywordEntry& entry = KeywordCatalog[row];
    const std::int64_t maxAgents = maxAgents_.value_or(LargestMaxAgents());
    if (IsValueInRange(entry, value, {maxAgents, &codePage_.leadBytes()}))
        return;
    std::string message = "the value " + quoted(value) + " of " + entry.name + " is out of its range " + RangeOf(entry);
    message += maxAgents_ ? " (MAXAGENTS is " + std::to_string(maxAgents) + ")" : " (MAXAGENTS at most " + std::to_string(maxAgents) + ")";
    report(place, column, CheckRule::ValueRange, entry.name, message);
}

void ResponseChecker::finish(const DiagnosticSink& take)
{
    reader_.finish();
    keepLineProblems();
    // The checks that need the whole file run only on a file read to its end.
    atEnd_ = true;
    if (!stopped_) {
        if (firstBareLineFeed_)
            report({*firstBareLineFeed_, kNoExceptions, {}}, 1, CheckRule::LineEnd, "", "the line ends with LF alone; a response file ends its lines with CR LF");
        if (pendingFirstLine_ != 0 && honourExceptions_)
            report({pendingFirstLine_, kNoExceptions, {}}, 1, CheckRule::BadIgnore, "", "the exception is followed by no assignment line to apply to");
        finishHeader();
        finishKeywords();
    }
    const auto before = [](const Diagnostic& a, const Diagnostic& b) { return a.line != b.line ? a.line < b.line : a.column < b.column; };
    std::stable_sort(endProblems_.begin(), endProblems_.end(), before);
    // The two runs merged, those found while reading first where both name one place.
    std::size_t end = 0;
    std::size_t lastLine = 1;
    const auto give = [&](const Diagnostic& d) {
        lastLine = d.line;
        take(d);
    };
    readProblems_.replay([&](const Diagnostic& d) {
        while (end < endProblems_.size() && before(endProblems_[end], d))
            give(endProblems_[end++]);
        give(d);
    });
    while (end < endProblems_.size())
        give(endProblems_[end++]);
    endProblems_.clear();
    // Whether the limit was met while reading or by the checks at the end, the report says so.
    if (stopped_)
        take({lastLine, 1, Severity::Error, CheckRule::TooManyProblems, "", whenStopped_, "", ""});
}

std::vector<Diagnostic> ResponseChecker::finish()
{
    std::vector<Diagnostic> all;
    finish([&](const Diagnostic& d) { all.push_back(d); });
    return all;
}
