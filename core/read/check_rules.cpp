/*
 * Holds the fixed text of the check rules and finds it by rule or by name. TextOf uses a rule's
 * number as its index in the table, so the table must follow the enumeration, which a check at
 * compile time enforces. CheckRuleNamed goes the other way, from the name an exception comment
 * cites to the rule.
 */
#include "core/read/check_rules.h"

#include <iterator>

namespace {

// A new rule needs an enumerator and a row at the same position. Both belong before
// TooManyProblems: kCheckRuleCount is taken from that enumerator and sizes the array in
// RuleLevels, so a rule placed after it would index past the end there.
constexpr CheckRuleText kRules[] = {
    // rule, name, severity, description, example
    {CheckRule::Syntax, "syntax", Severity::Error, "a line that is neither KEYWORD = VALUE, a comment starting with '*', nor empty",
     "DIAGLEVEL 3"},
    {CheckRule::LineLength, "line-length", Severity::Error, "a line longer than 4096 bytes", "a DIAGPATH value of 5000 bytes"},
    {CheckRule::NotText, "not-text", Severity::Error,
     "a byte that is no text of the code page: NUL, a control character other than TAB (a TAB is text), a lead byte without its trail byte",
     "NNAME = A<NUL>B"},
    {CheckRule::ByteOrderMark, "byte-order-mark", Severity::Error, "the file starts with a byte-order mark", "<EF BB BF>* OXM QV7 for Korvo - Harbor"},
    {CheckRule::LineEnd, "line-end", Severity::Warning, "a line ended by LF alone, or a last line with no line end", "DIAGLEVEL = 3<LF>"},
    {CheckRule::Repeated, "repeated", Severity::Error, "FILE, an option, a component or a keyword given a second time",
     "DIAGLEVEL = 3 on line 9 and DIAGLEVEL = 4 on line 12"},
    {CheckRule::Directory, "directory", Severity::Error, "FILE is not a fully qualified install directory on a drive from C to Z",
     "FILE = C:ROZAVA"},
    {CheckRule::UnknownEdition, "unknown-edition", Severity::Error, "the first COMP names no edition", "COMP = Harbour"},
    {CheckRule::NoEdition, "no-edition", Severity::Error, "no COMP line names the edition", "a file without COMP lines"},
    {CheckRule::UnknownComponent, "unknown-component", Severity::Error, "a later COMP names no component of the edition",
     "COMP = Load Gauge (in a Helm Kit file)"},
    {CheckRule::OptionValue, "option-value", Severity::Error, "OVERWRITE, CFGUPDATE or SAVEBACKUP holds neither of its two words",
     "CFGUPDATE = YES"},
    {CheckRule::MissingOption, "missing-option", Severity::Warning, "no OVERWRITE, CFGUPDATE or SAVEBACKUP line", "a file without SAVEBACKUP"},
    {CheckRule::TitleEdition, "title-edition", Severity::Warning, "the first line's comment names another edition than COMP",
     "* OXM QV7 for Korvo - Solo, then COMP = Harbor"},
    {CheckRule::UnknownKeyword, "unknown-keyword", Severity::Error, "a keyword no edition has", "MAXAGENT = 10"},
    {CheckRule::WrongEdition, "wrong-edition", Severity::Error, "a keyword of another edition than the file's",
     "DFT_ACCOUNT_STR = X (in a Harbor file)"},
    {CheckRule::ValueRange, "value-range", Severity::Error, "a value outside the range of its keyword", "DIAGLEVEL = 9"},
    {CheckRule::SecretReadable, "secret-readable", Severity::Warning, "a file with a secret value that group or others may read",
     "ZARO_PASSWORD = s3cret (in a file of mode 0644)"},
    {CheckRule::BadIgnore, "bad-ignore", Severity::Warning,
     "an inline exception without a reason, naming an unknown rule, or followed by no assignment",
     "* qv7resp-check: ignore value-range"},
    {CheckRule::DuplicateValue, "duplicate-value", Severity::Error,
     "a keyword the configuration makes unique (unique = ...) has the value of another file checked with it",
     "NNAME = NODE01 in two files, with unique = NNAME"},
    {CheckRule::MissingRequired, "missing-required", Severity::Error,
     "a keyword of the edition that the configuration requires (require = ...) is not filled in",
     "no NNAME line, with require = NNAME"},
    {CheckRule::SiteEdition, "site-edition", Severity::Error, "an edition the configuration does not allow (editions = ...)",
     "COMP = Helm Kit, with editions = Harbor, Solo"},
    {CheckRule::SiteRange, "site-range", Severity::Error, "a value out of the narrower range the configuration sets (limit KEYWORD = LOW - HIGH)",
     "DIAGLEVEL = 3, with limit DIAGLEVEL = 0 - 2"},
    {CheckRule::TooManyProblems, "too-many-problems", Severity::Error, "the check of a file stopped at the limit of problems",
     "more than 200 problems in one file"},
};

// Compares each row's rule with its index. If the first two rows changed places, row 0 would hold
// LineLength, which is 1, and the answer would be false. The loop covers the rows present, so it
// does not count them against the enumeration.
constexpr bool InEnumerationOrder()
{
    for (std::size_t i = 0; i < std::size(kRules); ++i) {
        if (static_cast<std::size_t>(kRules[i].rule) != i)
            return false;
    }
    return true;
}
static_assert(InEnumerationOrder(), "one row per rule, in the order of CheckRule");

}  // namespace

std::span<const CheckRuleText> CheckRules()
{
    // The span points at a table that lasts as long as the program, so callers may keep it and the
    // texts in it.
    return kRules;
}

const CheckRuleText& TextOf(CheckRule rule)
{
    // ValueRange is the enumerator numbered 15 and so gets row 15. There is no bounds check: the
    // argument must be a real enumerator, not a number cast from outside.
    return kRules[static_cast<std::size_t>(rule)];
}

std::optional<CheckRule> CheckRuleNamed(std::string_view name)
{
    for (const CheckRuleText& text : kRules) {
        // The whole name must match, case included: "Value-Range" and "value" both find nothing.
        // An empty name finds nothing either, as no row has one.
        if (name == text.name)
            return text.rule;
    }
    return std::nullopt;
}
