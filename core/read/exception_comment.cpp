/*
 * Parses an exception comment in steps, so that a faulty one can still be reported: no result
 * means the marker is missing, while a result with fields unset shows what is lacking. Only a
 * comment with the word ignore, a reason and the rule's name silences that rule.
 */
#include "core/read/exception_comment.h"

#include "core/base/text.h"

#include <algorithm>

std::optional<ExceptionComment> ReadExceptionComment(std::string_view line)
{
    const std::string_view text = line.substr(std::min(line.find_first_not_of("* "), line.size()));
    if (text.substr(0, kExceptionMarker.size()) != kExceptionMarker)
        return std::nullopt;
    ExceptionComment comment;
    const std::string_view rest = TrimSpaces(text.substr(kExceptionMarker.size()));
    constexpr std::string_view kIgnore = "ignore";
    // The word must end here or at a space, so "ignored" does not count.
    if (rest.substr(0, kIgnore.size()) != kIgnore || (rest.size() > kIgnore.size() && rest[kIgnore.size()] != ' '))
        return comment;
    comment.saysIgnore = true;
    // "ignore value-range -- old node" gives the rule ValueRange and a reason; with nothing after
    // the dashes, givesReason stays false.
    const std::size_t dashes = rest.find("--");
    comment.givesReason = dashes != std::string_view::npos && !TrimSpaces(rest.substr(dashes + 2)).empty();
    std::string_view names = rest.substr(kIgnore.size(), dashes == std::string_view::npos ? std::string_view::npos : dashes - kIgnore.size());
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        const std::string_view name = TrimSpaces(names.substr(0, comma));
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
        if (const std::optional<CheckRule> rule = CheckRuleNamed(name))
            comment.rules.push_back(*rule);
        else if (!name.empty())
            comment.unknownNames.push_back(name);
    }
    return comment;
}

bool ExceptionComment::silences(CheckRule rule) const
{
    return saysIgnore && givesReason && std::find(rules.begin(), rules.end(), rule) != rules.end();
}
