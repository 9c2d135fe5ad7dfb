// The checker's inline exceptions, on the core alone: a reasoned exception silences the rules it
// names on the next line that stands for an assignment, and nothing else.
#include "core/check/response_checker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kHeader = "COMP = Harbor\r\nOVERWRITE = YES\r\nCFGUPDATE = AUTO\r\nSAVEBACKUP = NO\r\n";
const std::string kIgnore = "* qv7resp-check: ignore ";

// "LINE rule" for each problem of the Harbor file with `lines` after its header.
std::vector<std::string> Problems(const std::string& lines, bool honour = true, ULONG codePage = 437)
{
    ResponseChecker checker(codePage);
    checker.setHonourExceptions(honour);
    const std::string bytes = kHeader + lines;
    checker.feed(bytes.data(), bytes.size());
    std::vector<std::string> found;
    for (const Diagnostic& d : checker.finish())
        found.push_back(std::to_string(d.line) + " " + TextOf(d.rule).name);
    return found;
}

struct ExceptionCase {
    const char* name;
    std::string lines;
    std::vector<std::string> problems;
    bool honoured = true;  // false: as --no-inline-ignore checks, the exceptions read as comments
};

TEST(CheckerExceptions, SilenceOnlyTheNamedRulesOfTheNextAssignment)
{
    const ExceptionCase cases[] = {
        {"silenced", kIgnore + "value-range -- lab\r\nDIAGLEVEL = 9\r\n", {}},
        {"across comments and blank lines", kIgnore + "value-range -- lab\r\n* note\r\n\r\nDIAGLEVEL = 9\r\n", {}},
        {"through a comment with a bad byte", kIgnore + "value-range -- lab\r\n* \x01\r\nDIAGLEVEL = 9\r\n", {"6 not-text"}},
        {"without a reason, nothing", kIgnore + "value-range\r\nDIAGLEVEL = 9\r\n", {"5 bad-ignore", "6 value-range"}},
        {"another rule only", kIgnore + "unknown-keyword -- x\r\nDIAGLEVEL = 9\r\n", {"6 value-range"}},
        {"the next line only", kIgnore + "value-range -- x\r\nDIAGLEVEL = 9\r\nAGENT_STACK_SZ = 1\r\n", {"7 value-range"}},
        {"a malformed next line takes it", kIgnore + "value-range -- x\r\nDIAGLEVEL 9\r\nAGENT_STACK_SZ = 1\r\n",
         {"6 syntax", "7 value-range"}},
        {"an over-long next line takes it", kIgnore + "line-length -- x\r\nDIAGPATH = " + std::string(5000, 'x') + "\r\n", {}},
        {"a rule found at the end of the file", "MAXAGENTS = 10\r\n" + kIgnore + "value-range -- x\r\nMAXCAGENTS = 50\r\n", {}},
        {"dangling", "DIAGLEVEL = 1\r\n" + kIgnore + "value-range -- x\r\n", {"6 bad-ignore"}},
        {"a repetition let pass is still value-checked", "DIAGLEVEL = 1\r\n" + kIgnore + "repeated -- x\r\nDIAGLEVEL = 999999\r\n",
         {"7 value-range"}},
        {"and one bound by MAXAGENTS", "MAXAGENTS = 10\r\nMAXCAGENTS = 5\r\n" + kIgnore + "repeated -- x\r\nMAXCAGENTS = 50\r\n",
         {"8 value-range"}},
        {"not honoured, every problem is reported", kIgnore + "value-range -- lab\r\nDIAGLEVEL = 9\r\n", {"6 value-range"}, false},
        {"not honoured, one dangling is no problem", "DIAGLEVEL = 1\r\n" + kIgnore + "value-range -- x\r\n", {}, false},
    };
    for (const ExceptionCase& c : cases)
        EXPECT_EQ(Problems(c.lines, c.honoured), c.problems) << c.name;
}

// The limit of problems ends the report with a problem that says so, whether it was met while the
// lines were read or by the checks at the end of the file; the report stays in line order.
TEST(CheckerExceptions, TheLimitOfProblemsIsAlwaysReported)
{
    const auto problems = [](const std::string& bytes, std::size_t limit) {
        ResponseChecker checker(437);
        checker.setProblemLimit(limit, "stopped");
        checker.feed(bytes.data(), bytes.size());
        std::vector<std::string> found;
        for (const Diagnostic& d : checker.finish())
            found.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + " " + TextOf(d.rule).name);
        return found;
    };
    EXPECT_EQ(problems("COMP = Harbor\r\nCFGUPDATE = AUTO\r\nSAVEBACKUP = NO\r\n", 1),
              (std::vector<std::string>{"1:1 missing-option", "1:1 too-many-problems"}));
    EXPECT_EQ(problems(kHeader + "xx", 2), (std::vector<std::string>{"5:1 syntax", "5:3 line-end", "5:1 too-many-problems"}));
    EXPECT_EQ(problems(kHeader + "A B\r\nC D\r\nE F\r\n", 2), (std::vector<std::string>{"5:1 syntax", "6:1 syntax", "6:1 too-many-problems"}));
}

// A text's bounds are in characters of the file's code page: a double-byte character counts one.
TEST(CheckerExceptions, TextLengthsCountCharacters)
{
    struct LengthCase {
        ULONG codePage;
        std::string character;  // one double-byte character of the code page
    };
    const LengthCase cases[] = {{932, "\x82\xa0"}, {936, "\xb1\xed"}, {949, "\xb0\xa1"}, {950, "\xaa\xed"}};
    const auto times = [](const std::string& text, int n) {
        std::string all;
        for (int i = 0; i < n; ++i)
            all += text;
        return all;
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(Problems("NNAME = " + times(c.character, 5) + "\r\n", true, c.codePage), std::vector<std::string>{}) << c.codePage;
        EXPECT_EQ(Problems("NNAME = " + times(c.character, 8) + "\r\n", true, c.codePage), std::vector<std::string>{}) << c.codePage;
        EXPECT_EQ(Problems("NNAME = " + times(c.character, 9) + "\r\n", true, c.codePage), std::vector<std::string>{"5 value-range"})
            << c.codePage;
        EXPECT_EQ(Problems("NNAME = ABCDEFGHI\r\n", true, c.codePage), std::vector<std::string>{"5 value-range"}) << c.codePage;
    }
}

// A range with no upper bound still has one, the largest integer, which a value past it is told.
TEST(CheckerExceptions, ANumberPastTheLargestIntegerIsToldSo)
{
    ResponseChecker checker(437);
    const std::string bytes = kHeader + "QV7BQTIME = 3000000000\r\nQV7BQTIME = 0\r\n";
    checker.feed(bytes.data(), bytes.size());
    const std::vector<Diagnostic> found = checker.finish();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].message, "the value \"3000000000\" of QV7BQTIME is out of its range >= 1 (at most 2147483647)");
    EXPECT_EQ(found[2].message, "the value \"0\" of QV7BQTIME is out of its range >= 1");
}

// The severity of a problem is its rule's, but for a component listed twice, which asks for
// nothing more than once does.
TEST(CheckerExceptions, SeveritiesComeFromTheRulesTable)
{
    ResponseChecker checker(437);
    const std::string bytes = "COMP = Harbor\r\nCOMP = Manuals\r\nCOMP = Manuals\r\nOVERWRITE = YES\r\nOVERWRITE = YES\r\n";
    checker.feed(bytes.data(), bytes.size());
    std::vector<std::string> found;
    for (const Diagnostic& d : checker.finish())
        found.push_back(std::string(TextOf(d.rule).name) + (d.severity == Severity::Error ? " error" : " warning"));
    EXPECT_EQ(found, (std::vector<std::string>{"missing-option warning", "missing-option warning", "repeated warning", "repeated error"}));
}

}  // namespace

namespace {

// Many more problems than are held in memory come back whole and in order, those the end of the
// file finds merged in where they belong.
TEST(CheckerExceptions, ProblemsPastThoseHeldInMemoryComeBackInOrder)
{
    std::string bytes = "COMP = Harbor\r\nCFGUPDATE = AUTO\r\nSAVEBACKUP = NO\r\nMAXAGENTS = 10\r\n";
    const std::size_t bad = 3 * DiagnosticSpill::kHeldInMemory;
    for (std::size_t i = 0; i < bad; ++i)
        bytes += i == bad / 2 ? "MAXCAGENTS = 50\r\n" : "BAD LINE " + std::to_string(i) + "\r\n";
    ResponseChecker checker(437);
    checker.setKeepSourceLines(true);
    checker.feed(bytes.data(), bytes.size());
    std::vector<std::string> found;
    checker.finish([&](const Diagnostic& d) { found.push_back(std::to_string(d.line) + " " + TextOf(d.rule).name + " " + d.source); });

    ASSERT_EQ(found.size(), bad + 1);
    EXPECT_EQ(found.front(), "1 missing-option ");
    EXPECT_EQ(found[1], "5 syntax BAD LINE 0");
    EXPECT_EQ(found[1 + bad / 2], std::to_string(5 + bad / 2) + " value-range MAXCAGENTS = 50") << "merged where it belongs";
    EXPECT_EQ(found.back(), std::to_string(4 + bad) + " syntax BAD LINE " + std::to_string(bad - 1));
}

// A misspelt word's problem carries what it was meant to be, for an editor to offer as a fix; a
// word near nothing carries nothing.
TEST(CheckerSuggestions, NameTheWordAMisspeltOneWasMeantToBe)
{
    const struct {
        const char* name;
        std::string file;
        const char* rule;
        const char* suggestion;
    } cases[] = {
        {"a keyword", kHeader + "MAXAGENT = 3\r\n", "unknown-keyword", "MAXAGENTS"},
        {"an edition", "COMP = Harbr\r\n", "unknown-edition", "Harbor"},
        {"a component", "COMP = Harbor\r\nCOMP = Manual\r\n", "unknown-component", "Manuals"},
        {"an option's word", "COMP = Harbor\r\nCFGUPDATE = AUTOM\r\n", "option-value", "AUTO"},
        {"a keyword's word", kHeader + "DFT_MON_LOCK = OFFF\r\n", "value-range", "OFF"},
        {"nothing near", kHeader + "ZZZZZZZZ = 3\r\n", "unknown-keyword", ""},
        {"a number has no word", kHeader + "DIAGLEVEL = 9\r\n", "value-range", ""},
    };
    for (const auto& c : cases) {
        ResponseChecker checker(437);
        checker.feed(c.file.data(), c.file.size());
        std::string suggestion = "(no " + std::string(c.rule) + ")";
        for (const Diagnostic& d : checker.finish()) {
            if (TextOf(d.rule).name == std::string(c.rule))
                suggestion = d.suggestion;
        }
        EXPECT_EQ(suggestion, c.suggestion) << c.name;
    }
}

TEST(DiagnosticSpill, GivesBackEveryDiagnosticInTheOrderAdded)
{
    DiagnosticSpill spill;
    const std::size_t count = 2 * DiagnosticSpill::kHeldInMemory + 7;
    for (std::size_t i = 0; i < count; ++i)
        spill.add({i + 1, i % 7 + 1, i % 2 == 0 ? Severity::Error : Severity::Warning, CheckRule::Syntax, "K" + std::to_string(i),
                   std::string(i % 100, 'm'), i % 3 == 0 ? std::string() : "source " + std::to_string(i), std::string(i % 5, 's')});
    EXPECT_EQ(spill.size(), count);
    std::size_t next = 0;
    bool same = true;
    spill.replay([&](const Diagnostic& d) {
        same = same && d.line == next + 1 && d.column == next % 7 + 1 && d.keyword == "K" + std::to_string(next) &&
               d.message.size() == next % 100 && d.source == (next % 3 == 0 ? std::string() : "source " + std::to_string(next)) &&
               d.suggestion == std::string(next % 5, 's') &&
               d.severity == (next % 2 == 0 ? Severity::Error : Severity::Warning);
        ++next;
    });
    EXPECT_EQ(next, count);
    EXPECT_TRUE(same);
}

}  // namespace
