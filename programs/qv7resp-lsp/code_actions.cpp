// Code actions: the quick fixes a problem's suggestion gives, an exception comment for a problem,
// and a keyword's range comment filled in.
#include "language_features.h"
#include "line_reading.h"

#include "core/catalog/keyword_catalog.h"
#include "core/choice/response_choice.h"
#include "core/document/file_fixes.h"
#include "core/read/check_rules.h"
#include "core/read/response_reader.h"

#include <set>

using nlohmann::json;

namespace {

json Action(const FeatureContext& context, std::string title, const char* kind, const json& range, const std::string& newText)
{
    return {{"title", std::move(title)},
            {"kind", kind},
            {"edit", {{"changes", {{context.document.uri(), json::array({{{"range", range}, {"newText", newText}}})}}}}}};
}

// Whether an exception comment before the line can silence the problem: the rules the checker
// reports of an assignment's own line, not those of the whole file or of the bytes.
bool CanBeExcepted(CheckRule rule)
{
    switch (rule) {
    case CheckRule::LineEnd:
    case CheckRule::NotText:
    case CheckRule::ByteOrderMark:
    case CheckRule::NoEdition:
    case CheckRule::MissingOption:
    case CheckRule::TitleEdition:
    case CheckRule::BadIgnore:
    case CheckRule::TooManyProblems:
        return false;
    default:
        return true;
    }
}

// The line end the document's line `line` has, for a line inserted before it.
std::string LineEndOf(const Document& document, std::size_t line)
{
    const std::string& text = document.text();
    const std::size_t end = document.lineStart(line) + document.line(line).size();
    if (end < text.size() && text[end] == '\n')
        return "\n";
    return "\r\n";
}

}  // namespace

json CodeActions(const FeatureContext& context, std::size_t first, std::size_t last)
{
    const Document& document = context.document;
    json actions = json::array();
    std::set<std::pair<std::size_t, CheckRule>> excepted;
    for (const Finding& finding : context.facts.findings) {
        const TextPosition at = document.lines().positionOf(document.text(), finding.start, context.encoding);
        if (at.line < first || at.line > last)
            continue;
        const ::Diagnostic& d = finding.diagnostic;
        const json range = RangeJson(context, finding.start, finding.end);
        const json diagnostic = {{"range", range}, {"code", TextOf(d.rule).name}, {"message", d.message}};
        const std::string inCodePage = context.codePage.fromUtf8(document.line(at.line));
        // The same mend as qv7resp-check --fix: the word alone, the rest of the line as it is.
        if (const std::optional<WordFix> fix = WordFixOf(d, inCodePage)) {
            const std::string replacement = context.codePage.toUtf8(fix->text);
            const std::size_t lineStart = document.lineStart(at.line);
            const std::string_view text = document.line(at.line);
            const json fixRange = RangeJson(context, lineStart + Utf8OffsetOfColumn(text, inCodePage, fix->start, context.codePage),
                                            lineStart + Utf8OffsetOfColumn(text, inCodePage, fix->end, context.codePage));
            json action = Action(context, "Change to \"" + context.codePage.toUtf8(d.suggestion) + "\"", "quickfix", fixRange, replacement);
            action["diagnostics"] = json::array({diagnostic});
            action["isPreferred"] = true;
            actions.push_back(std::move(action));
        }
        const bool standsForAssignment = ReadResponseLine(inCodePage, at.line + 1, context.codePage).standsForAssignment;
        if (standsForAssignment && CanBeExcepted(d.rule) && excepted.insert({at.line, d.rule}).second) {
            const char* rule = TextOf(d.rule).name;
            const std::size_t lineStart = document.lineStart(at.line);
            // The reason is the user's to write after "-- ": until then the comment silences nothing.
            json action = Action(context, std::string("Ignore ") + rule + " on this line", "quickfix", RangeJson(context, lineStart, lineStart),
                                 std::string("* qv7resp-check: ignore ") + rule + " -- " + LineEndOf(document, at.line));
            action["diagnostics"] = json::array({diagnostic});
            actions.push_back(std::move(action));
        }
    }
    for (std::size_t line = first; line <= last && line < document.lines().lineCount(); ++line) {
        const std::optional<std::size_t> row = RangeCommentKeyword(ReadResponseLine(context.codePage.fromUtf8(document.line(line)), line + 1, context.codePage));
        if (!row)
            continue;
        const std::size_t lineStart = document.lineStart(line);
        const std::string name = KeywordCatalog[*row].name;
        actions.push_back(Action(context, "Fill in " + name, "refactor.rewrite", RangeJson(context, lineStart, lineStart + document.line(line).size()),
                                 AssignmentLine(name, "")));
    }
    return actions;
}
