#include "document_analysis.h"

#include "core/base/text.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "core/check/response_checker.h"
#include "core/read/response_header.h"
#include "core/read/response_reader.h"

#include <algorithm>

namespace {

// The checker's lines are those of the file it would read: they end at LF alone, a CR before it
// being part of the line end. The protocol's lines end at a CR alone too; only a file with such a
// CR tells the two apart, and positions are mapped through byte offsets, so they stay right.
struct CheckedLine {
    std::size_t start;       // in the document's text
    std::size_t contentEnd;  // where the line end starts
    std::size_t end;         // past the line end
};

std::vector<CheckedLine> CheckedLinesOf(std::string_view text)
{
    std::vector<CheckedLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) {
            lines.push_back({start, text.size(), text.size()});
            break;
        }
        const std::size_t contentEnd = feed > start && text[feed - 1] == '\r' ? feed - 1 : feed;
        lines.push_back({start, contentEnd, feed + 1});
        start = feed + 1;
    }
    return lines;
}

std::size_t LengthOfCharacterAt(std::string_view text, std::size_t at)
{
    return std::max<std::size_t>(1, Utf8OffsetOfCharacter(text.substr(at), 1));
}

// A problem of the checker as the document's bytes: from its column to the end of the keyword it
// names when it lies at the line's start, else to the end of what the line holds.
Finding FindingOf(Diagnostic d, std::string_view text, const std::vector<CheckedLine>& lines, const CodePageText& codePage)
{
    if (lines.empty())
        return {std::move(d), text.size(), text.size()};
    const CheckedLine& line = lines[std::clamp<std::size_t>(d.line, 1, lines.size()) - 1];
    const std::string_view utf8 = text.substr(line.start, line.contentEnd - line.start);
    const std::string inCodePage = codePage.fromUtf8(utf8);
    const std::size_t from = std::min(d.column == 0 ? 0 : d.column - 1, inCodePage.size());
    std::size_t to = TrimTrailingSpaces(inCodePage).size();
    const std::size_t indent = inCodePage.find_first_not_of(' ');
    if (from == 0 && !d.keyword.empty() && indent != std::string::npos && std::string_view(inCodePage).substr(indent).starts_with(d.keyword))
        to = indent + d.keyword.size();
    to = std::max(to, from);
    const std::size_t start = line.start + Utf8OffsetOfColumn(utf8, inCodePage, from, codePage);
    const std::size_t end = line.start + Utf8OffsetOfColumn(utf8, inCodePage, to, codePage);
    return {std::move(d), start, end};
}

// A line with a character the code page cannot hold: the file cannot be saved in it as it stands.
std::optional<Finding> FindUnconvertible(std::string_view utf8, std::size_t lineStart, std::size_t lineNumber, const CodePageText& codePage)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = LengthOfCharacterAt(utf8, at);
        bool exact = true;
        codePage.fromUtf8(utf8.substr(at, length), &exact);
        if (!exact) {
            const std::string character(utf8.substr(at, length));
            Diagnostic d{lineNumber, codePage.fromUtf8(utf8.substr(0, at)).size() + 1, Severity::Error, CheckRule::NotText, "",
                         "the character \"" + character + "\" has no form in code page " + std::to_string(codePage.codePage()) +
                             ", and would be written as \"?\"",
                         "", ""};
            return Finding{std::move(d), lineStart + at, lineStart + at + length};
        }
        at += length;
    }
    return std::nullopt;
}

}  // namespace

std::size_t Utf8OffsetOfColumn(std::string_view line, std::string_view inCodePage, std::size_t offset, const CodePageText& codePage)
{
    if (IsAscii(line))
        return std::min(offset, line.size());
    return Utf8OffsetOfCharacter(line, CharactersBefore(inCodePage, offset, codePage.leadBytes()));
}

bool IsRuleOfTheFileBytes(CheckRule rule)
{
    return rule == CheckRule::LineEnd || rule == CheckRule::ByteOrderMark;
}

std::vector<Diagnostic> FileByteProblems(std::string_view bytes, ULONG codePage)
{
    RuleLevels levels;
    for (const CheckRuleText& rule : CheckRules()) {
        if (!IsRuleOfTheFileBytes(rule.rule))
            levels.turnOff(rule.rule);
    }
    ResponseChecker checker(codePage);
    checker.setRuleLevels(levels);
    checker.feed(bytes.data(), bytes.size());
    return checker.finish();
}

DocumentFacts AnalyzeDocument(const Document& document, const CodePageText& codePage, const AnalysisSettings& settings)
{
    DocumentFacts facts;
    std::size_t keywords = 0;
    while (KeywordCatalog[keywords].name != nullptr)
        ++keywords;
    facts.filled.assign(keywords, false);

    ResponseChecker checker(codePage.codePage());
    checker.setProblemLimit(settings.problemLimit, "too many problems: the check stopped after " + std::to_string(settings.problemLimit) +
                                                      " (the maxProblems setting sets the limit, 0 lifts it)");
    checker.setReadableByOthers(settings.readableByOthers);
    ResponseHeader header;
    // The reader goes on past the checker's limit: completion still needs the whole file's choice.
    ResponseReader reader(checker.codePage(), [&](const ResponseLine& line) {
        checker.check(line);
        if (line.kind != LineKind::Assignment)
            return true;
        if (const std::optional<HeaderWord> word = line.headerWord) {
            const HeaderReading reading = header.read(*word, line.value, line.number);
            facts.headerGiven[static_cast<std::size_t>(*word)] = true;
            if (*word == HeaderWord::Comp && !facts.compSeen) {
                facts.compSeen = true;
                facts.firstCompLine = line.number - 1;
            }
            if (reading.outcome == HeaderReading::Outcome::Taken)
                facts.components |= reading.componentBit;
        } else if (line.keywordRow) {
            facts.filled[*line.keywordRow] = true;
        }
        return true;
    });

    const std::string_view text = document.text();
    const std::vector<CheckedLine> lines = CheckedLinesOf(text);
    std::vector<Finding> unconvertible;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CheckedLine& line = lines[i];
        const std::string_view content = text.substr(line.start, line.contentEnd - line.start);
        bool exact = true;
        // A byte-order mark the editor kept is the file's mark, whatever the code page.
        constexpr std::string_view kMark = "\xEF\xBB\xBF";
        const bool mark = i == 0 && content.starts_with(kMark);
        const std::string bytes = mark ? std::string(kMark) + codePage.fromUtf8(content.substr(kMark.size()), &exact) : codePage.fromUtf8(content, &exact);
        if (!exact) {
            if (std::optional<Finding> finding = FindUnconvertible(content, line.start, i + 1, codePage))
                unconvertible.push_back(std::move(*finding));
        }
        reader.feed(bytes.data(), bytes.size());
        const std::string_view end = text.substr(line.contentEnd, line.end - line.contentEnd);
        reader.feed(end.data(), end.size());
    }
    reader.finish();
    facts.edition = header.edition();

    // The buffer's line ends are the editor's; the file's own bytes, where there is a file, tell
    // of its line ends and mark.
    checker.finish([&](const Diagnostic& d) {
        const bool fromFile = settings.fileByteProblems != nullptr ? IsRuleOfTheFileBytes(d.rule) : d.rule == CheckRule::LineEnd;
        if (!fromFile)
            facts.findings.push_back(FindingOf(d, text, lines, codePage));
    });
    if (settings.fileByteProblems != nullptr) {
        for (const Diagnostic& d : *settings.fileByteProblems)
            facts.findings.push_back(FindingOf(d, text, lines, codePage));
    }
    facts.findings.insert(facts.findings.end(), unconvertible.begin(), unconvertible.end());
    {
        std::stable_sort(facts.findings.begin(), facts.findings.end(), [](const Finding& a, const Finding& b) {
            return a.diagnostic.line != b.diagnostic.line ? a.diagnostic.line < b.diagnostic.line : a.diagnostic.column < b.diagnostic.column;
        });
    }
    return facts;
}
