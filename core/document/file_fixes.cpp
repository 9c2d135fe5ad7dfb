#include "core/document/file_fixes.h"

#include "core/base/text.h"

#include <algorithm>
#include <set>

namespace {

constexpr std::string_view kByteOrderMarks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};

// The keyword at the start of an assignment line: up to the spaces before its '='.
std::string_view KeywordOf(std::string_view line)
{
    const std::size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view() : TrimTrailingSpaces(line.substr(0, equals));
}

// Whether `word` is a word alone: letters, digits and the few marks names hold, no tab or other
// control byte, whose place a mend of the word alone would take.
bool IsPlainWord(std::string_view word)
{
    return !word.empty() && std::none_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool IsNameWord(std::string_view word)
{
    return !word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") == std::string_view::npos;
}

}  // namespace

std::optional<WordFix> WordFixOf(const Diagnostic& problem, std::string_view line)
{
    if (problem.suggestion.empty() || problem.column == 0 || problem.column > line.size())
        return std::nullopt;
    switch (problem.rule) {
    case CheckRule::UnknownKeyword: {
        const std::string_view keyword = KeywordOf(line);
        if (!IsNameWord(keyword) || problem.column != 1)
            return std::nullopt;
        // The '=' stays in its column where the spaces before it allow.
        const std::size_t spaces = line.find('=') - keyword.size();
        const std::ptrdiff_t longer = static_cast<std::ptrdiff_t>(problem.suggestion.size()) - static_cast<std::ptrdiff_t>(keyword.size());
        const std::ptrdiff_t kept = static_cast<std::ptrdiff_t>(spaces) - longer;
        const std::size_t padding = spaces == 0 ? 0 : static_cast<std::size_t>(std::max<std::ptrdiff_t>(kept, 1));
        return WordFix{0, keyword.size() + spaces, problem.suggestion + std::string(padding, ' ')};
    }
    case CheckRule::UnknownEdition:
    case CheckRule::UnknownComponent:
    case CheckRule::OptionValue: {
        // The value, from where the problem lies; its trailing spaces stay.
        const std::size_t start = problem.column - 1;
        const std::string_view value = TrimTrailingSpaces(line.substr(start));
        if (!IsPlainWord(value))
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
                if (!text.starts_with(mark) || !mended.insert(1).second)
                    continue;
                // A file that was a mark alone is empty.
                if (text.size() == mark.size() && document.size() == 1 && document.line(1).end == LineEnd::None)
                    edits.remove(1);
                else
                    edits.replace(1, std::string(text.substr(mark.size())));
                break;
            }
            continue;
        }
        const std::optional<WordFix> fix = WordFixOf(problem, text);
        if (!fix || !mended.insert(problem.line).second)
            continue;
        // COMP is given once a component; any other name once.
        const std::string name = problem.rule == CheckRule::UnknownKeyword ? std::string(TrimTrailingSpaces(fix->text)) : std::string();
        if (problem.rule == CheckRule::UnknownKeyword && name != "COMP" && !given.insert(name).second)
            continue;
        edits.replace(problem.line, std::string(text.substr(0, fix->start)).append(fix->text).append(text.substr(fix->end)));
    }
    // The checker names the first line of LF alone; every one of them is mended, and a last line
    // without a line end gets one.
    if (lineEnds) {
        for (std::size_t number = 1; number <= document.size(); ++number) {
            const DocumentLine line = document.line(number);
            if (line.end == LineEnd::CrLf || edits.removes(number))
                continue;
            edits.setEnd(number, LineEnd::CrLf);
            // The last line's CR that lost its LF is the start of its line end.
            if (line.end == LineEnd::None && line.text.ends_with('\r') && !mended.contains(number))
                edits.replace(number, std::string(line.text.substr(0, line.text.size() - 1)));
        }
    }
    return edits;
}
