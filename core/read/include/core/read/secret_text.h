// Secret values kept out of sight: whatever a line holds after a password's name is hidden in
// every line a program shows (a report, a terminal, the editor's lists), whether the line is a
// valid assignment or not.
#pragma once

#include <string>
#include <string_view>

// Whether `name` names a secret keyword (of any edition), or is near enough to one to be taken
// for it by the suggestion rule, in any case.
bool NamesSecret(std::string_view name);

// `line` as it may be shown: after a secret keyword's name, at the line's start (the keyword of
// an assignment, or the first word of a line without '=') or anywhere in it in any case (a
// comment, a value that holds one), the rest hidden as kHiddenValue; the separators after the
// name (spaces, tabs, '=', ':') stay.
std::string WithSecretHidden(std::string_view line);

// The name at the start of `line`: the text up to the first space, tab or '=' (after leading
// spaces and a comment's '*').
std::string_view LeadingName(std::string_view line);
