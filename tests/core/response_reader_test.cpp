// The reader of response files: every kind of line typed as it is, whatever the pieces the bytes
// come in, and the exception comments read by their rules.
#include "core/read/response_reader.h"

#include "core/base/code_page_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A typed line as one string: its number, kind, line end and the parts its kind has.
std::string Describe(const ResponseLine& line)
{
    // Both tables are indexed by the enumerator's value, so their entries must stay in the order
    // in which LineKind and LineEnd declare theirs. The first line end is the empty string, so a
    // line ending in CR LF shows no mark.
    static const char* const kKinds[] = {"blank", "comment", "exception", "assignment", "malformed"};
    static const char* const kEnds[] = {"", " LF", " no-end"};
    std::string text = std::to_string(line.number) + " " + kKinds[static_cast<int>(line.kind)] + kEnds[static_cast<int>(line.end)];
    switch (line.kind) {
    case LineKind::Assignment:
        text += " [" + std::string(line.keyword) + "][" + std::string(line.value) + "]@" + std::to_string(line.valueColumn);
        break;
    case LineKind::Malformed:
        text += " " + std::string(TextOf(line.fault.rule).name) + "@" + std::to_string(line.fault.column);
        break;
    default:
        break;
    }
    // The plus sign also appears on malformed lines: "DIAGLEVEL 3" carries it, while a comment
    // spoiled by a control byte does not. The expected strings thus tell apart a broken assignment
    // and a broken comment.
    if (line.standsForAssignment)
        text += " +";
    return text;
}

// `piece` must be at least 1, since the loop advances by it. A piece larger than the text feeds
// everything in one call.
std::vector<std::string> Read(const std::string& bytes, std::size_t piece, ULONG codePage = 437)
{
    const CodePageText text(codePage);
    std::vector<std::string> lines;
    // Each line is turned into a string inside the callback, so the result does not depend on how
    // long the reader keeps the bytes behind a line. Returning true asks for the next line.
    ResponseReader reader(text, [&](const ResponseLine& line) {
        lines.push_back(Describe(line));
        return true;
    });
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        reader.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
    // Only here does the reader learn that no more bytes follow, which is what settles a last line
    // without an end, such as "B = 2", or a CR at the very end.
    reader.finish();
    return lines;
}

// Each line of `bytes`, every one of them ending in CR LF, typed alone, as a caller that holds one
// line of a file (an editor, the language server) types it.
std::vector<std::string> TypeEachAlone(const std::string& bytes, ULONG codePage = 437)
{
    const CodePageText text(codePage);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end = 0; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(Describe(ReadResponseLine(std::string_view(bytes).substr(at, end - at), lines.size() + 1, text)));
    return lines;
}

// Whether every line of `bytes` ends in CR LF, the one line end a line held alone stands for.
bool EveryLineEndsInCrLf(const std::string& bytes)
{
    // Looks at each LF and wants a CR right before it. A lone CR elsewhere is let through, as it
    // is part of a line's text and not a line end.
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
        if (at == 0 || bytes[at - 1] != '\r')
            return false;
    }
    // An empty file passes as well: it has no lines, and typing each alone gives the same empty
    // list.
    return bytes.empty() || bytes.ends_with("\r\n");
}

struct ReaderCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    ULONG codePage = 437;
};

TEST(ResponseReader, TypesEveryKindOfLineWhateverThePiecesTheBytesComeIn)
{
    // Columns count bytes from 1. In the first case DIAGLEVEL and three spaces fill columns 1 to
    // 12, '=' stands at 13, two spaces follow, and the value starts at 16 with its trailing spaces
    // kept. An empty value gets the column just past the line, 8 for "NNAME =". The longest line
    // has 4096 bytes, hence 4 + 4092 in one case and a fault at column 4097 in another.
    const ReaderCase cases[] = {
        {"an assignment, its value as written", "DIAGLEVEL   =  3  \r\n", {"1 assignment [DIAGLEVEL][3  ]@16 +"}},
        {"no space around '='", "A=B\r\n", {"1 assignment [A][B]@3 +"}},
        {"an empty value", "NNAME =\r\n", {"1 assignment [NNAME][]@8 +"}},
        {"a value holding '='", "X = a=b\r\n", {"1 assignment [X][a=b]@5 +"}},
        {"blank lines", "\r\n   \r\n", {"1 blank", "2 blank"}},
        {"comments", "* note\r\n*DIAGLEVEL = 0 - 4\r\n*\r\n", {"1 comment", "2 comment", "3 comment"}},
        {"an exception comment", "* qv7resp-check: ignore value-range -- why\r\n", {"1 exception"}},
        {"no '='", "DIAGLEVEL 3\r\n", {"1 malformed syntax@1 +"}},
        {"a space in the keyword", "DIAG LEVEL = 3\r\n", {"1 malformed syntax@1 +"}},
        {"a space first", "  DIAGLEVEL = 1\r\n", {"1 malformed syntax@1 +"}},
        {"nothing before '='", "= 3\r\n", {"1 malformed syntax@1 +"}},
        {"a control byte in an assignment", "NNAME = A\x01" "B\r\n", {"1 malformed not-text@10 +"}},
        {"a control byte in a comment lets exceptions pass", "* a\x02\r\n", {"1 malformed not-text@4"}},
        {"a lone CR inside a line", "A = B\rC\r\n", {"1 malformed not-text@6 +"}},
        {"a tab is text", "NNAME = A\tB\r\n", {"1 assignment [NNAME][A\tB]@9 +"}},
        {"a byte-order mark on line 1 only: later, its bytes are text of 437", "\xEF\xBB\xBF* x\r\n\xEF\xBB\xBF" "A = 1\r\n",
         {"1 malformed byte-order-mark@1", "2 assignment [\xEF\xBB\xBF" "A][1]@8 +"}},
        {"an over-long line, then a short one", std::string(4097, 'A') + "\r\nB = 1\r\n", {"1 malformed line-length@4097 +", "2 assignment [B][1]@5 +"}},
        {"exactly the longest line", "A = " + std::string(4092, 'x') + "\r\n", {"1 assignment [A][" + std::string(4092, 'x') + "]@5 +"}},
        {"LF alone, and a last line without an end", "A = 1\nB = 2", {"1 assignment LF [A][1]@5 +", "2 assignment no-end [B][2]@5 +"}},
        {"a CR at the very end", "A = 1\r", {"1 malformed no-end not-text@6 +"}},
        {"the longest line and a CR at the very end", "* " + std::string(4094, 'a') + "\r", {"1 malformed no-end not-text@4097"}},
        {"a double-byte value in 932", "NNAME = \x82\xa0\x82\xa2\r\n", {"1 assignment [NNAME][\x82\xa0\x82\xa2]@9 +"}, 932},
        {"a lead byte without its trail byte", "NNAME = \x82\r\n", {"1 malformed not-text@9 +"}, 932},
        {"an empty file", "", {}},
    };
    for (const ReaderCase& c : cases) {
        // The added 1 keeps the piece above zero for the empty file.
        EXPECT_EQ(Read(c.bytes, c.bytes.size() + 1, c.codePage), c.lines) << c.name << ", fed whole";
        // Single bytes put a break at every possible place: between CR and LF, inside a byte-order
        // mark, and between a lead byte and its trail byte.
        EXPECT_EQ(Read(c.bytes, 1, c.codePage), c.lines) << c.name << ", fed a byte at a time";
        // With pieces of 4096 the longest allowed line fills the first one exactly, and its CR LF
        // arrives in the next.
        EXPECT_EQ(Read(c.bytes, 4096, c.codePage), c.lines) << c.name << ", fed as a file is read";
        if (EveryLineEndsInCrLf(c.bytes)) {
            EXPECT_EQ(TypeEachAlone(c.bytes, c.codePage), c.lines) << c.name << ", each line typed alone";
        }
    }
}

TEST(ResponseReader, StopsWhenItsListenerSaysSo)
{
    const CodePageText text(437);
    std::size_t heard = 0;
    // The first line answers true and the second false. After that neither the rest of the same
    // feed nor finish(), with "D = 4" still open, may call the listener again, or the count would
    // pass 2.
    ResponseReader reader(text, [&](const ResponseLine&) { return ++heard < 2; });
    const std::string bytes = "A = 1\r\nB = 2\r\nC = 3\r\nD = 4";
    reader.feed(bytes.data(), bytes.size());
    reader.finish();
    EXPECT_EQ(heard, 2u);
    EXPECT_TRUE(reader.stopped());
}

// `rules` and `silencesValueRange` are kept apart because a comment can name a rule without
// silencing it, as when the reason is missing.
struct ExceptionCase {
    const char* name;
    const char* line;
    bool saysIgnore, givesReason;
    std::vector<CheckRule> rules;
    std::vector<std::string> unknown;
    bool silencesValueRange;
};

TEST(ExceptionComments, AReasonIsRequiredAndOnlyNamedRulesAreSilenced)
{
    // A reason made only of spaces counts as none. An unknown name is reported exactly as written
    // and does not spoil a known one beside it. When the word after the colon is not "ignore", the
    // line is still an exception comment, but no rules and no reason are read from it.
    const ExceptionCase cases[] = {
        {"one rule with a reason", "* qv7resp-check: ignore value-range -- lab", true, true, {CheckRule::ValueRange}, {}, true},
        {"no '* ' in front but '*'", "*qv7resp-check: ignore value-range -- lab", true, true, {CheckRule::ValueRange}, {}, true},
        {"two rules, spaces about the comma", "* qv7resp-check: ignore repeated , value-range -- x", true, true,
         {CheckRule::Repeated, CheckRule::ValueRange}, {}, true},
        {"no reason", "* qv7resp-check: ignore value-range", true, false, {CheckRule::ValueRange}, {}, false},
        {"an empty reason", "* qv7resp-check: ignore value-range --   ", true, false, {CheckRule::ValueRange}, {}, false},
        {"an unknown name beside a known one", "* qv7resp-check: ignore valu-range,value-range -- x", true, true,
         {CheckRule::ValueRange}, {"valu-range"}, true},
        {"another rule only", "* qv7resp-check: ignore unknown-keyword -- x", true, true, {CheckRule::UnknownKeyword}, {}, false},
        {"not 'ignore'", "* qv7resp-check: skip value-range -- x", false, false, {}, {}, false},
        {"'ignore' glued to the name", "* qv7resp-check: ignorevalue-range -- x", false, false, {}, {}, false},
        {"no rule named", "* qv7resp-check: ignore ,, -- x", true, true, {}, {}, false},
        {"names are exact", "* qv7resp-check: ignore Value-Range -- x", true, true, {}, {"Value-Range"}, false},
    };
    for (const ExceptionCase& c : cases) {
        const std::optional<ExceptionComment> read = ReadExceptionComment(c.line);
        // An assertion and not an expectation, because the lines below dereference the result.
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->saysIgnore, c.saysIgnore) << c.name;
        EXPECT_EQ(read->givesReason, c.givesReason) << c.name;
        EXPECT_EQ(read->rules, c.rules) << c.name;
        EXPECT_EQ(std::vector<std::string>(read->unknownNames.begin(), read->unknownNames.end()), c.unknown) << c.name;
        EXPECT_EQ(read->silences(CheckRule::ValueRange), c.silencesValueRange) << c.name;
    }
    // Without the colon, or with other text between the star and the marker, a line is an ordinary
    // comment.
    for (const char* plain : {"* a note", "* qv7resp-check ignore value-range -- no colon", "*NNAME = qv7resp-check:"})
        EXPECT_FALSE(ReadExceptionComment(plain)) << plain;
}

}  // namespace
