#include "core/check/response_checker.h"

#include "core/base/text.h"
#include "core/catalog/catalog_names.h"
#include "core/check/exception_comment.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/nearest_name.h"
#include "core/catalog/product_catalog.h"
#include "core/catalog/value_rules.h"
#include "core/rules/install_directory_rules.h"
#include "core/rules/text_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kOptions[] = {"OVERWRITE", "CFGUPDATE", "SAVEBACKUP"};
constexpr std::string_view kOptionWords[][2] = {{"YES", "NO"}, {"AUTO", "MANUAL"}, {"YES", "NO"}};


// The header's names and every keyword: what a misspelt keyword may have been meant to be.
std::vector<std::string> AssignableNames()
{
    std::vector<std::string> names = {"FILE", "COMP", "OVERWRITE", "CFGUPDATE", "SAVEBACKUP"};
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


}  // namespace

ResponseChecker::ResponseChecker(ULONG codePage, AssignmentListener listener)
    : codePage_(codePage), listener_(std::move(listener))
{
    std::size_t components = 0;
    while (ComponentCatalog[components].componentBit != 0)
        ++components;
    componentLines_.assign(components, 0);
    std::size_t keywords = 0;
    while (KeywordCatalog[keywords].name != nullptr)
        ++keywords;
    keywordLines_.assign(keywords, 0);
    line_.reserve(256);
}

std::string ResponseChecker::quoted(std::string_view bytes) const
{
    return '"' + codePage_.toUtf8(bytes) + '"';
}

void ResponseChecker::report(std::size_t column, Severity severity, CheckRule rule, std::string_view keyword, std::string message)
{
    if (stopped_ || std::find(excepted_.begin(), excepted_.end(), rule) != excepted_.end())
        return;
    diagnostics_.push_back({lineNumber_, column, severity, rule, std::string(keyword), std::move(message), std::string(source_)});
    stopped_ = problemLimit_ != 0 && diagnostics_.size() >= problemLimit_;
}

void ResponseChecker::feed(const char* bytes, std::size_t size)
{
    const char* const end = bytes + size;
    while (bytes < end && !stopped_) {
        if (pendingCarriageReturn_) {
            pendingCarriageReturn_ = false;
            if (*bytes == '\n') {
                ++bytes;
                endLine(false);
                continue;
            }
            // A carriage return that ends no line is part of the line, where the byte check finds it.
            if (!overlong_)
                line_.push_back('\r');
        }
        const char* const stop = static_cast<const char*>(std::memchr(bytes, '\n', static_cast<std::size_t>(end - bytes)));
        const char* const lineEnd = stop != nullptr ? stop : end;
        std::size_t take = static_cast<std::size_t>(lineEnd - bytes);
        const bool endsHere = stop != nullptr;
        // A CR right before the LF, or at the end of this piece, belongs to the line end.
        bool crBeforeLf = false;
        if (endsHere && take > 0 && lineEnd[-1] == '\r') {
            crBeforeLf = true;
            --take;
        } else if (!endsHere && take > 0 && lineEnd[-1] == '\r') {
            pendingCarriageReturn_ = true;
            --take;
        }
        if (!overlong_) {
            if (line_.size() + take > kLongestLine) {
                overlong_ = true;
                line_.clear();
            } else {
                line_.append(bytes, take);
            }
        }
        bytes = lineEnd;
        if (endsHere) {
            ++bytes;
            endLine(!crBeforeLf);
        }
    }
}

void ResponseChecker::endLine(bool bareLineFeed)
{
    if (bareLineFeed && !firstBareLineFeed_)
        firstBareLineFeed_ = lineNumber_;
    source_ = keepSourceLines_ && !overlong_ ? std::string_view(line_) : std::string_view();
    if (overlong_) {
        takePendingExceptions();
        report(kLongestLine + 1, Severity::Error, CheckRule::LineLength, "", "the line is longer than " + std::to_string(kLongestLine) + " bytes");
    } else {
        checkLine(line_);
    }
    source_ = {};
    excepted_.clear();
    line_.clear();
    overlong_ = false;
    ++lineNumber_;
}

bool ResponseChecker::checkBytes(std::string_view line)
{
    const std::optional<TextFault> fault = FindTextFault(line, codePage_);
    if (fault)
        report(fault->offset + 1, Severity::Error, CheckRule::NotText, "", fault->description);
    return !fault;
}

void ResponseChecker::checkLine(std::string_view line)
{
    if (lineNumber_ == 1) {
        for (std::string_view mark : {std::string_view("\xEF\xBB\xBF"), std::string_view("\xFF\xFE"), std::string_view("\xFE\xFF")}) {
            if (line.substr(0, mark.size()) == mark) {
                report(1, Severity::Error, CheckRule::ByteOrderMark, "", "the file starts with a byte-order mark; a response file has none");
                return;
            }
        }
    }
    // The exception comments before a line apply to the first line that is neither empty nor a
    // comment, whatever it holds: never to a later one.
    const bool passive = line.find_first_not_of(' ') == std::string_view::npos || line[0] == '*';
    const std::vector<std::string> exceptions = passive ? std::vector<std::string>() : takePendingExceptions();
    if (!checkBytes(line) || line.find_first_not_of(' ') == std::string_view::npos)
        return;
    if (line[0] == '*')
        return readComment(line);
    const std::size_t equals = line.find('=');
    const std::string_view keyword = equals == std::string_view::npos ? std::string_view() : TrimTrailingSpaces(line.substr(0, equals));
    if (keyword.empty() || keyword.find(' ') != std::string_view::npos) {
        report(1, Severity::Error, CheckRule::Syntax, "", "expected KEYWORD = VALUE, a comment starting with '*', or an empty line");
        return;
    }
    std::size_t valueStart = equals + 1;
    while (valueStart < line.size() && line[valueStart] == ' ')
        ++valueStart;
    // A secret's line is kept with its value hidden, as reports show kept lines.
    if (!source_.empty() && IsSecretKeywordName(keyword)) {
        hiddenSource_ = std::string(line.substr(0, valueStart)) + kHiddenValue;
        source_ = hiddenSource_;
    }
    if (listener_)
        listener_(keyword, line.substr(valueStart), exceptions);
    checkAssignment(keyword, line.substr(valueStart), valueStart + 1);
}

std::vector<std::string> ResponseChecker::takePendingExceptions()
{
    excepted_ = std::move(pending_.rules);
    std::vector<std::string> comments = std::move(pending_.comments);
    pending_ = {};
    return comments;
}

void ResponseChecker::readComment(std::string_view line)
{
    if (commentListener_)
        commentListener_(line);
    if (lineNumber_ == 1) {
        const std::string_view named = TrimTrailingSpaces(line.substr(std::min(line.find_first_not_of("* "), line.size())));
        for (const ProductEntry* edition = ProductCatalog; edition->longNameId != 0; ++edition) {
            if (named == CatalogText(edition->longNameId))
                firstLineEdition_ = std::string(named);
        }
    }
    const std::optional<ExceptionComment> exception = ReadExceptionComment(line);
    if (!exception)
        return;
    if (pending_.comments.empty())
        pending_.firstLine = lineNumber_;
    pending_.comments.emplace_back(line);
    if (honourExceptions_)
        takeException(*exception);
}

// The rules are silenced on the next assignment line when the exception gives its reason; one
// without a reason silences nothing, so that every exception in a file says why it is there.
void ResponseChecker::takeException(const ExceptionComment& exception)
{
    const std::string usage = "; write '* qv7resp-check: ignore RULE[,RULE] -- REASON'";
    if (exception.saysIgnore && exception.rules.empty() && exception.unknownNames.empty()) {
        report(1, Severity::Warning, CheckRule::BadIgnore, "", "the exception names no rule" + usage);
        return;
    }
    if (!exception.saysIgnore) {
        report(1, Severity::Warning, CheckRule::BadIgnore, "", "an exception comment must say 'ignore'" + usage);
        return;
    }
    if (!exception.givesReason) {
        report(1, Severity::Warning, CheckRule::BadIgnore, "", "the exception gives no reason, and so silences nothing" + usage);
        return;
    }
    for (const std::string_view name : exception.unknownNames)
        report(1, Severity::Warning, CheckRule::BadIgnore, "",
               "the exception names no rule " + quoted(name) + "; qv7resp-check --list-rules lists them");
    pending_.rules.insert(pending_.rules.end(), exception.rules.begin(), exception.rules.end());
}

void ResponseChecker::checkAssignment(std::string_view keyword, std::string_view value, std::size_t valueColumn)
{
    if (keyword == "FILE")
        return checkFile(value, valueColumn);
    if (keyword == "COMP")
        return checkComp(TrimTrailingSpaces(value), valueColumn);
    for (std::size_t option = 0; option < std::size(kOptions); ++option) {
        if (keyword == kOptions[option])
            return checkOption(option, TrimTrailingSpaces(value), valueColumn);
    }
    checkKeyword(keyword, TrimTrailingSpaces(value), valueColumn);
}

void ResponseChecker::checkFile(std::string_view value, std::size_t column)
{
    if (fileLine_) {
        report(1, Severity::Error, CheckRule::Repeated, "FILE", "FILE is given again (first on line " + std::to_string(*fileLine_) + ")");
        return;
    }
    fileLine_ = lineNumber_;
    if (const std::optional<DirectoryProblem> problem = FindDirectoryProblem(value, codePage_.leadBytes())) {
        const bool ruleBroken = problem->fault != DirectoryFault::TooLong && problem->fault != DirectoryFault::HoldsNul;
        report(column + problem->offset, Severity::Error, CheckRule::Directory, "FILE",
               (ruleBroken ? "invalid install directory: " : "") + problem->description);
    }
}

void ResponseChecker::checkComp(std::string_view value, std::size_t column)
{
    if (!compSeen_) {
        compSeen_ = true;
        std::string all;
        for (std::size_t row = 0; ProductCatalog[row].longNameId != 0; ++row) {
            const std::string name = CatalogText(ProductCatalog[row].shortNameId);
            if (value == name)
                edition_ = row;
            all += (all.empty() ? "" : ", ") + name;
        }
        if (!edition_)
            report(column, Severity::Error, CheckRule::UnknownEdition, "COMP", "the first COMP names the edition, and " + quoted(value) + " is none of " + all);
        return;
    }
    if (!edition_)
        return;
    const ProductEntry& edition = ProductCatalog[*edition_];
    for (std::size_t row = 0; ComponentCatalog[row].componentBit != 0; ++row) {
        const ComponentEntry& component = ComponentCatalog[row];
        if (value != CatalogText(component.nameId) || (component.componentBit & edition.componentMask) == 0)
            continue;
        if (componentLines_[row] != 0)
            report(column, Severity::Warning, CheckRule::Repeated, "COMP",
                   "the component " + quoted(value) + " is listed again (first on line " + std::to_string(componentLines_[row]) + ")");
        else
            componentLines_[row] = lineNumber_;
        return;
    }
    report(column, Severity::Error, CheckRule::UnknownComponent, "COMP",
           quoted(value) + " is not a component of " + CatalogText(edition.shortNameId) + "; its components are " +
               Joined(ComponentNames(edition.componentMask)));
}

void ResponseChecker::checkOption(std::size_t option, std::string_view value, std::size_t column)
{
    const std::string keyword(kOptions[option]);
    if (optionLines_[option] != 0) {
        report(1, Severity::Error, CheckRule::Repeated, keyword, keyword + " is given again (first on line " + std::to_string(optionLines_[option]) + ")");
        return;
    }
    optionLines_[option] = lineNumber_;
    if (value != kOptionWords[option][0] && value != kOptionWords[option][1])
        report(column, Severity::Error, CheckRule::OptionValue, keyword,
               keyword + " is " + std::string(kOptionWords[option][0]) + " or " + std::string(kOptionWords[option][1]) + ", not " + quoted(value));
}

void ResponseChecker::checkKeyword(std::string_view keyword, std::string_view value, std::size_t valueColumn)
{
    std::size_t row = 0;
    while (KeywordCatalog[row].name != nullptr && keyword != KeywordCatalog[row].name)
        ++row;
    const KeywordEntry& entry = KeywordCatalog[row];
    if (entry.name == nullptr) {
        std::string message = "unknown keyword " + quoted(keyword);
        if (const std::optional<std::string> near = NearestName(keyword, AssignableNames()))
            message += "; did you mean \"" + *near + "\"?";
        report(1, Severity::Error, CheckRule::UnknownKeyword, keyword, message);
        return;
    }
    if (keywordLines_[row] != 0) {
        report(1, Severity::Error, CheckRule::Repeated, keyword, std::string(entry.name) + " is given again (first on line " + std::to_string(keywordLines_[row]) + ")");
        return;
    }
    keywordLines_[row] = lineNumber_;
    const bool measuredByMaxAgents = IsMeasuredByMaxAgents(entry);
    keywordUses_.push_back({lineNumber_, valueColumn, row, measuredByMaxAgents ? std::string(value) : std::string(), excepted_,
                            std::string(source_)});
    if (readableByOthers_ && IsSecretKeyword(entry) && !value.empty())
        report(1, Severity::Warning, CheckRule::SecretReadable, keyword,
               std::string(entry.name) + " holds a secret, and group or others may read the file; make it its owner's alone: chmod 600");
    if (std::strcmp(entry.name, "MAXAGENTS") == 0 && IsValueInRange(entry, value, {LargestMaxAgents()}))
        maxAgents_ = *ParseInteger(value);
    // A secret stays out of reports, which end up in build logs.
    if (!measuredByMaxAgents && !IsValueInRange(entry, value, {LargestMaxAgents()}))
        report(valueColumn, Severity::Error, CheckRule::ValueRange, keyword,
               "the value " + (IsSecretKeyword(entry) ? '"' + std::string(kHiddenValue) + '"' : quoted(value)) + " of " + entry.name +
                   " is out of its range " + RangeOf(entry));
}

void ResponseChecker::finishHeader()
{
    lineNumber_ = 1;
    if (!compSeen_)
        report(1, Severity::Error, CheckRule::NoEdition, "COMP", "no COMP line names the edition");
    if (firstLineEdition_ && edition_ && *firstLineEdition_ != CatalogText(ProductCatalog[*edition_].longNameId))
        report(1, Severity::Warning, CheckRule::TitleEdition, "", "the first line names " + *firstLineEdition_ + ", but COMP names " +
                                             CatalogText(ProductCatalog[*edition_].shortNameId));
    for (std::size_t option = 0; option < std::size(kOptions); ++option) {
        if (optionLines_[option] == 0)
            report(1, Severity::Warning, CheckRule::MissingOption, kOptions[option], "no " + std::string(kOptions[option]) + " line");
    }
}

void ResponseChecker::finishKeywords()
{
    const std::int64_t maxAgents = maxAgents_.value_or(LargestMaxAgents());
    for (const KeywordUse& use : keywordUses_) {
        const KeywordEntry& entry = KeywordCatalog[use.entry];
        lineNumber_ = use.line;
        excepted_ = use.excepted;
        source_ = use.source;
        if (edition_ && !AppliesToEdition(entry, ProductCatalog[*edition_].keywordBit)) {
            report(1, Severity::Error, CheckRule::WrongEdition, entry.name,
                   std::string(entry.name) + " does not apply to " + CatalogText(ProductCatalog[*edition_].shortNameId) +
                       "; it applies to " + Joined(EditionShortNames(entry.editionMask)));
        }
        if (IsMeasuredByMaxAgents(entry) && !IsValueInRange(entry, use.value, {maxAgents})) {
            std::string message = "the value " + quoted(use.value) + " of " + entry.name + " is out of its range " + RangeOf(entry);
            message += maxAgents_ ? " (MAXAGENTS is " + std::to_string(maxAgents) + ")" : " (MAXAGENTS at most " + std::to_string(maxAgents) + ")";
            report(use.column, Severity::Error, CheckRule::ValueRange, entry.name, message);
        }
    }
    excepted_.clear();
    source_ = {};
}

std::vector<Diagnostic> ResponseChecker::finish()
{
    if (stopped_)
        return std::move(diagnostics_);
    if (pendingCarriageReturn_) {
        pendingCarriageReturn_ = false;
        if (!overlong_)
            line_.push_back('\r');
    }
    if (!line_.empty() || overlong_) {
        report(line_.size() + 1, Severity::Warning, CheckRule::LineEnd, "", "the last line has no line end");
        endLine(false);
    }
    const std::size_t lines = lineNumber_;
    if (firstBareLineFeed_) {
        lineNumber_ = *firstBareLineFeed_;
        report(1, Severity::Warning, CheckRule::LineEnd, "", "the line ends with LF alone; a response file ends its lines with CR LF");
    }
    if (!pending_.comments.empty() && honourExceptions_) {
        lineNumber_ = pending_.firstLine;
        report(1, Severity::Warning, CheckRule::BadIgnore, "", "the exception is followed by no assignment line to apply to");
    }
    finishHeader();
    finishKeywords();
    lineNumber_ = lines;
    std::stable_sort(diagnostics_.begin(), diagnostics_.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return std::move(diagnostics_);
}
