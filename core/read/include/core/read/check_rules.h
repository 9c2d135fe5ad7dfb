// The rules a response file is checked by. Every problem names one by a stable name, which the
// output formats carry, inline exceptions cite and the manual lists.
#pragma once

#include <optional>
#include <span>
#include <string_view>

enum class Severity { Warning, Error };

enum class CheckRule {
    Syntax,
    LineLength,
    NotText,
    ByteOrderMark,
    LineEnd,
    Repeated,
    Directory,
    UnknownEdition,
    NoEdition,
    UnknownComponent,
    OptionValue,
    MissingOption,
    TitleEdition,
    UnknownKeyword,
    WrongEdition,
    ValueRange,
    SecretReadable,
    BadIgnore,
    TooManyProblems,
};

struct CheckRuleText {
    CheckRule rule;
    const char* name;         // short, lower-case, hyphenated; never changes once published
    Severity severity;        // what a problem of the rule is unless its report says otherwise
    const char* description;  // one line
    const char* example;      // a line, or a file's state, that breaks the rule
};

// Every rule, in the order of the enumeration.
std::span<const CheckRuleText> CheckRules();

const CheckRuleText& TextOf(CheckRule rule);

// The rule of that exact name; none for a name no rule has.
std::optional<CheckRule> CheckRuleNamed(std::string_view name);
