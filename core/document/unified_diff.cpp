#include "core/document/unified_diff.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kContext = 3;

using Step = LineEdits::Step;

void AppendLine(std::string& diff, char mark, const DocumentLine& line)
{
    diff.push_back(mark);
    diff.append(line.text).append(BytesOf(line.end));
    if (line.end == LineEnd::None)
        diff.append("\n\\ No newline at end of file\n");
}

// "@@ -START,COUNT +START,COUNT @@", where a count of 0 names the line before.
std::string HunkHeader(std::size_t oldStart, std::size_t oldCount, std::size_t newStart, std::size_t newCount)
{
    const auto range = [](std::size_t start, std::size_t count) {
        return std::to_string(count == 0 ? start - 1 : start) + (count == 1 ? "" : "," + std::to_string(count));
    };
    return "@@ -" + range(oldStart, oldCount) + " +" + range(newStart, newCount) + " @@\n";
}

}  // namespace

std::string UnifiedDiff(const ResponseDocument& document, const LineEdits& edits, std::string_view name)
{
    const std::vector<Step> steps = edits.steps(document);
    std::vector<std::size_t> changed;  // the steps that are no Keep
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].kind != Step::Kind::Keep)
            changed.push_back(i);
    }
    if (changed.empty())
        return {};
    // A name with a space ends at a tab, as patch reads it.
    const std::string shown = std::string(name) + (name.find(' ') != std::string_view::npos ? "\t" : "");
    std::string diff = "--- " + shown + "\n+++ " + shown + "\n";
    // The line numbers each step starts at, in the old file and the new.
    std::vector<std::size_t> oldAt(steps.size() + 1), newAt(steps.size() + 1);
    oldAt[0] = newAt[0] = 1;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        oldAt[i + 1] = oldAt[i] + (steps[i].kind != Step::Kind::Add ? 1 : 0);
        newAt[i + 1] = newAt[i] + (steps[i].kind != Step::Kind::Remove ? 1 : 0);
    }
    for (std::size_t first = 0; first < changed.size();) {
        // A hunk: changes closer than twice the context share one.
        std::size_t last = first;
        while (last + 1 < changed.size() && changed[last + 1] - changed[last] <= 2 * kContext + 1)
            ++last;
        const std::size_t begin = changed[first] - std::min(changed[first], kContext);
        const std::size_t end = std::min(steps.size(), changed[last] + kContext + 1);
        std::string body;
        for (std::size_t i = begin; i < end;) {
            if (steps[i].kind == Step::Kind::Keep) {
                AppendLine(body, ' ', steps[i++].line);
                continue;
            }
            // A run of changed lines reads as diff(1) shows it: the old lines, then the new.
            std::size_t runEnd = i;
            while (runEnd < end && steps[runEnd].kind != Step::Kind::Keep)
                ++runEnd;
            for (const Step::Kind kind : {Step::Kind::Remove, Step::Kind::Add}) {
                for (std::size_t j = i; j < runEnd; ++j) {
                    if (steps[j].kind == kind)
                        AppendLine(body, kind == Step::Kind::Remove ? '-' : '+', steps[j].line);
                }
            }
            i = runEnd;
        }
        diff += HunkHeader(oldAt[begin], oldAt[end] - oldAt[begin], newAt[begin], newAt[end] - newAt[begin]) + body;
        first = last + 1;
    }
    return diff;
}
