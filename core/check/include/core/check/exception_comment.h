// A reasoned exception written in a response file: the comment line
// "* qv7resp-check: ignore RULE[,RULE] -- REASON" silences those rules on the next assignment line.
#pragma once

#include "core/check/check_rules.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kExceptionMarker = "qv7resp-check:";

struct ExceptionComment {
    bool saysIgnore = false;                   // "ignore" follows the marker
    bool givesReason = false;                  // a reason follows "--"
    std::vector<CheckRule> rules;              // the rules it names that exist
    std::vector<std::string_view> unknownNames;
};

// The exception a comment line ('*' first) makes; nothing for any other comment.
std::optional<ExceptionComment> ReadExceptionComment(std::string_view line);

// The rules that `comments`, the exception comments before one assignment, silence there: those
// of each comment that says 'ignore' and gives its reason.
std::vector<CheckRule> RulesSilencedBy(const std::vector<std::string>& comments);
