// A reasoned exception written in a response file: the comment line
// "* qv7resp-check: ignore RULE[,RULE] -- REASON" silences those rules on the next assignment line.
#pragma once

#include "core/read/check_rules.h"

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

    // Whether it silences `rule` on the next assignment: it says 'ignore', gives its reason and
    // names the rule.
    bool silences(CheckRule rule) const;
};

// The exception a comment line ('*' first) makes; nothing for any other comment.
std::optional<ExceptionComment> ReadExceptionComment(std::string_view line);
