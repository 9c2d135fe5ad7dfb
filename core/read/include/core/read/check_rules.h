// The rules a response file is checked by. Every problem names one by a stable name, which the
// output formats carry, inline exceptions cite and the manual lists.
#pragma once

#include <array>
#include <cstddef>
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
    DuplicateValue,
    MissingRequired,
    SiteEdition,
    SiteRange,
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

inline constexpr std::size_t kCheckRuleCount = static_cast<std::size_t>(CheckRule::TooManyProblems) + 1;

// What one run makes of the rules, over each one's default: a rule turned off, or given a
// severity of its own, as a linter's configuration and command line ask. The limit of problems is
// no rule to turn off: it is always said.
class RuleLevels {
public:
    void turnOff(CheckRule rule) { levels_[static_cast<std::size_t>(rule)] = Level::Off; }
    void setSeverity(CheckRule rule, Severity severity)
    {
        levels_[static_cast<std::size_t>(rule)] = severity == Severity::Error ? Level::Error : Level::Warning;
    }

    // The severity a problem of `rule`, reported as `reported`, takes; nothing when the rule is off.
    std::optional<Severity> apply(CheckRule rule, Severity reported) const
    {
        switch (rule == CheckRule::TooManyProblems ? Level::AsReported : levels_[static_cast<std::size_t>(rule)]) {
        case Level::AsReported: return reported;
        case Level::Off:        return std::nullopt;
        case Level::Warning:    return Severity::Warning;
        case Level::Error:      return Severity::Error;
        }
        return reported;
    }

private:
    enum class Level : unsigned char { AsReported, Off, Warning, Error };
    std::array<Level, kCheckRuleCount> levels_{};
};
