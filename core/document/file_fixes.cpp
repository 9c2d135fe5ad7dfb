#include "core/document/file_fixes.h"

#include "core/base/text.h"

#include <set>

namespace {

constexpr std::string_view kByteOrderMarks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};

// The keyword at the start of an assignment line: up to the spaces before its '='.
std::string_view KeywordOf(std::string_view line)
{
    const std::size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view() : TrimTrailingSpaces(line.substr(0, equals));
}

}  // namespace

std::optional<WordFix> WordFixOf(const Diagnostic& problem, std::string_view line)
{
    if (problem.suggestion.empty() || problem.column == 0 || problem.column > line.size())
        return std::nullopt;
    switch (problem.rule) {
    case CheckRule::UnknownKeyword: {
        const std::string_view keyword = KeywordOf(line);
        if (keyword.empty() || problem.column != 1)
            return std::nullopt;
        return WordFix{0, keyword.size(), problem.suggestion};
    }
    case CheckRule::UnknownEdition:
    case CheckRule::UnknownComponent:
    case CheckRule::OptionValue: {
        // The value, from where the problem lies; its trailing spaces stay.
        const std::size_t start = problem.column - 1;
        const std::string_view value = TrimTrailingSpaces(line.substr(start));
        if (value.empty())
            return std::nullopt;
        return WordFix{start, start + value.size(), problem.suggestion};
    }
    default:
        return std::nullopt;
    }
}

LineEdits FixesFor(const ResponseDocument& document, std::span<const Diagnostic> problems)
{
    std::set<std::string, std::less<>> given;
    for (std::size_t number = 1; number <= document.size(); ++number)
        given.emplace(KeywordOf(document.line(number).text));
    LineEdits edits;
    std::set<std::size_t> mended;
    bool lineEnds = false;
    for (const Diagnostic& problem : problems) {
        if (problem.line == 0 || problem.line > document.size())
            continue;
        const std::string_view text = document.line(problem.line).text;
        if (problem.rule == CheckRule::LineEnd) {
            lineEnds = true;
            continue;
        }
        if (problem.rule == CheckRule::ByteOrderMark && problem.line == 1) {
            for (const std::string_view mark : kByteOrderMarks) {
                if (text.starts_with(mark) && mended.insert(1).second) {
                    edits.replace(1, std::string(text.substr(mark.size())));
                    break;
                }
            }
            continue;
        }
        const std::optional<WordFix> fix = WordFixOf(problem, text);
        if (!fix || !mended.insert(problem.line).second)
            continue;
        if (problem.rule == CheckRule::UnknownKeyword && !given.insert(fix->text).second)
            continue;
        edits.replace(problem.line, std::string(text.substr(0, fix->start)).append(fix->text).append(text.substr(fix->end)));
    }
    // The checker names the first line of LF alone; every one of them is mended, and a last line
    // without a line end gets one.
    if (lineEnds) {
        for (std::size_t number = 1; number <= document.size(); ++number) {
            if (document.line(number).end != LineEnd::CrLf)
                edits.setEnd(number, LineEnd::CrLf);
        }
    }
    return edits;
}
