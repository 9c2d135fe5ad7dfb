// From a file's lines to the choice it states, and through the draft and the writer back to
// bytes: the header read by the installer's rules, every comment kept where it stood, and every
// line without a place listed, never dropped.
#include "core/catalog/catalog_names.h"
#include "core/catalog/product_catalog.h"
#include "core/check/response_checker.h"
#include "core/draft/draft.h"
#include "written_draft.h"
#include "core/read/response_header.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

ReadBack ReadDraft(const std::string& bytes, std::size_t piece = 4096)
{
    DraftReader reader(437, 100);
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        reader.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
    return reader.finish();
}

// The rules the checker finds broken in `bytes`, in line order.
std::vector<std::string> Problems(const std::string& bytes)
{
    ResponseChecker checker(437);
    checker.feed(bytes.data(), bytes.size());
    std::vector<std::string> found;
    for (const Diagnostic& d : checker.finish())
        found.push_back(TextOf(d.rule).name);
    return found;
}

const std::string kOptions = "OVERWRITE = YES\r\nCFGUPDATE = AUTO\r\nSAVEBACKUP = NO\r\n";

struct HeaderCase {
    const char* name;
    std::string lines;
    std::string edition;                // short name; empty: none
    std::vector<std::string> unplaced;  // "LINE TEXT", in order
};

// The checker's rule is the only rule: exact names, the edition by its short name.
TEST(ResponseHeader, TheFirstCompNamesTheEditionByItsExactShortName)
{
    const HeaderCase cases[] = {
        {"the short name", "COMP = Harbor\r\nCOMP = Load Gauge\r\n", "Harbor", {}},
        {"trailing spaces", "COMP = Harbor   \r\n", "Harbor", {}},
        {"another case", "COMP = harbor\r\n", "", {"1 COMP = harbor"}},
        {"the long name", "COMP = OXM QV7 for Korvo - Harbor\r\n", "", {"1 COMP = OXM QV7 for Korvo - Harbor"}},
        {"a component in another case", "COMP = Harbor\r\nCOMP = load gauge\r\n", "Harbor", {"2 COMP = load gauge"}},
        {"a component of another edition", "COMP = Helm Kit\r\nCOMP = Load Gauge\r\n", "Helm Kit", {"2 COMP = Load Gauge"}},
        {"a component listed again", "COMP = Harbor\r\nCOMP = Manuals\r\nCOMP = Manuals\r\n", "Harbor", {"3 COMP = Manuals"}},
        {"components after an unknown edition", "COMP = Harbour\r\nCOMP = Manuals\r\n", "", {"1 COMP = Harbour", "2 COMP = Manuals"}},
        {"no COMP at all", "", "", {}},
        {"an option's word in another case", "COMP = Solo\r\nCFGUPDATE = auto\r\n", "Solo", {"2 CFGUPDATE = auto", "4 CFGUPDATE = AUTO"}},
        {"FILE twice", "FILE = C:\\A\r\nCOMP = Solo\r\nFILE = C:\\B\r\n", "Solo", {"3 FILE = C:\\B"}},
    };
    for (const HeaderCase& c : cases) {
        const ReadBack read = ReadDraft(c.lines + kOptions);
        EXPECT_EQ(read.draft.edition ? EditionShortName(*read.draft.edition) : "", c.edition) << c.name;
        std::vector<std::string> unplaced;
        for (const UnplacedLine& line : read.unplaced)
            unplaced.push_back(std::to_string(line.line) + " " + line.text);
        EXPECT_EQ(unplaced, c.unplaced) << c.name;
    }
    // The first COMP line that names no edition says so, for a suggestion of the edition meant.
    const ReadBack misspelt = ReadDraft("COMP = Harbour\r\nCOMP = Manuals\r\n");
    ASSERT_EQ(misspelt.unplaced.size(), 2u);
    EXPECT_TRUE(misspelt.unplaced[0].namesEdition);
    EXPECT_FALSE(misspelt.unplaced[1].namesEdition);
}

TEST(ResponseHeader, EachWordIsTakenOnceAndTheFirstHolds)
{
    ResponseHeader header;
    using Outcome = HeaderReading::Outcome;
    EXPECT_EQ(header.read(HeaderWord::File, "D:\\QV7  ", 1).outcome, Outcome::Taken);
    EXPECT_EQ(header.directory(), "D:\\QV7  ") << "the directory is kept as written";
    const HeaderReading again = header.read(HeaderWord::File, "E:\\X", 4);
    EXPECT_EQ(again.outcome, Outcome::Repeated);
    EXPECT_EQ(again.firstLine, 1u);
    EXPECT_EQ(header.directory(), "D:\\QV7  ");
    EXPECT_EQ(header.read(HeaderWord::SaveBackup, "YES ", 5).outcome, Outcome::Taken);
    EXPECT_EQ(header.read(HeaderWord::SaveBackup, "NO", 6).outcome, Outcome::Repeated);
    EXPECT_EQ(header.option(HeaderWord::SaveBackup), true);
    EXPECT_EQ(header.read(HeaderWord::CfgUpdate, "YES", 7).outcome, Outcome::WrongWord);
    EXPECT_EQ(header.option(HeaderWord::CfgUpdate), std::nullopt);
    EXPECT_EQ(header.optionLine(HeaderWord::CfgUpdate), 7u);
    EXPECT_FALSE(header.compSeen());
}

// A comment before the edition's line stays there whichever edition the file becomes.
TEST(DraftComments, TheEditionsCommentsFollowTheEdition)
{
    ReadBack read = ReadDraft("* the edition we license\r\nCOMP = Solo\r\n" + kOptions);
    read.draft.edition = EditionOfShortName("Harbor");
    EXPECT_NE(Written(read.draft).find("* the edition we license\r\nCOMP              = Harbor\r\n"), std::string::npos);
}

// A Harbor file with a comment of every kind, each standing before the line it speaks of.
const std::string kCommented =
    "* OXM QV7 for Korvo - Harbor\r\n"
    "* prepared by the operations team\r\n"
    "FILE = D:\\OXM\\QV7\r\n"
    "COMP = Harbor\r\n"
    "* qv7resp-check: ignore repeated -- the installer takes it twice\r\n"
    "COMP = Manuals\r\n"
    "OVERWRITE = YES\r\n"
    "CFGUPDATE = AUTO\r\n"
    "*\r\n"
    "SAVEBACKUP = NO\r\n"
    "\r\n"
    "*AUTHENTICATION = 0 - 2\r\n"
    "*DIAGLEVEL = 0 - 4   3 on the lab machines\r\n"
    "* qv7resp-check: ignore value-range -- the lab traces everything\r\n"
    "DIAGLEVEL = 9\r\n"
    "* OXM QV7 for Korvo - Solo\r\n"
    "NNAME = HARBOR01\r\n"
    "* keep this note at the end\r\n"
    "* qv7resp-check: ignore value-range -- for nothing\r\n";

// The comment lines that must come back, each right before the line it stood before.
const char* const kKeptBefore[][2] = {
    {"* prepared by the operations team", "FILE              = D:\\OXM\\QV7"},
    {"* qv7resp-check: ignore repeated -- the installer takes it twice", "COMP              = Manuals"},
    {"*", "SAVEBACKUP        = NO"},
    {"* qv7resp-check: ignore value-range -- the lab traces everything", "DIAGLEVEL          = 9"},
    // Only line 1 is the title: the same words further down are a note.
    {"* OXM QV7 for Korvo - Solo", "NNAME              = HARBOR01"},
};

TEST(DraftComments, EveryCommentComesBackWhereItStood)
{
    for (const std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(4096)}) {
        const ReadBack read = ReadDraft(kCommented, piece);
        EXPECT_TRUE(read.unplaced.empty()) << piece;
        const std::string written = Written(read.draft);
        for (const auto& [comment, line] : kKeptBefore)
            EXPECT_NE(written.find(std::string(comment) + "\r\n" + line + "\r\n"), std::string::npos) << comment << "\n" << written;
        EXPECT_NE(written.find("*DIAGLEVEL = 0 - 4   3 on the lab machines\r\n*"), std::string::npos) << "a range with a note is a note";
        EXPECT_TRUE(written.ends_with("* keep this note at the end\r\n* qv7resp-check: ignore value-range -- for nothing\r\n")) << written;
        EXPECT_EQ(written.find("* OXM QV7 for Korvo - Harbor\r\n", 1), std::string::npos) << "the title is written once";
        EXPECT_EQ(Problems(written), Problems(kCommented)) << "the exceptions silence what they silenced";
        EXPECT_EQ(Written(ReadDraft(written).draft), written) << "a file written reads back to itself";
    }
}

// A value emptied keeps its notes before its range line; its exceptions, which would silence the
// next assignment instead, are not written while it has no value. Notes of a line the file no
// longer has go to the end.
TEST(DraftComments, ALineThatGoesKeepsItsNotes)
{
    ReadBack read = ReadDraft(
        "COMP = Harbor\r\n* the manuals for the help desk\r\n* qv7resp-check: ignore repeated -- x\r\nCOMP = Manuals\r\n" + kOptions +
        "* the lab value\r\n* qv7resp-check: ignore value-range -- lab\r\nDIAGLEVEL = 9\r\n");
    Draft& draft = read.draft;
    draft.values.clear();
    draft.components = 0;
    const std::string written = Written(draft);
    EXPECT_NE(written.find("* the lab value\r\n*DIAGLEVEL"), std::string::npos) << written;
    EXPECT_TRUE(written.ends_with("* the manuals for the help desk\r\n")) << written;
    EXPECT_EQ(written.find("qv7resp-check:"), std::string::npos) << written;
    EXPECT_EQ(UnwrittenExceptions(draft),
              (std::vector<std::string>{"* qv7resp-check: ignore repeated -- x", "* qv7resp-check: ignore value-range -- lab"}))
        << "what is left out can be told";
    draft.values[*FindKeyword("DIAGLEVEL")] = "9";
    EXPECT_NE(Written(draft).find("* the lab value\r\n* qv7resp-check: ignore value-range -- lab\r\nDIAGLEVEL          = 9\r\n"),
              std::string::npos)
        << "the exception comes back with the value";
}

// What the writer has no place for is listed with the comments before it, for the user to resolve;
// a secret in it is never shown. A comment that is no line itself, though listed, passes the
// comments before it on to the next line.
TEST(DraftComments, LinesWithoutAPlaceAreListedWithTheirComments)
{
    const ReadBack read = ReadDraft("COMP = Harbor\r\n" + kOptions +
                                    "* a note\r\nMAXAGENT = 4\r\nZARO_PASSWORD hunter2\r\nZARO_PASSWORD = a\r\nZARO_PASSWORD = b\r\n"
                                    "OVERWRITE = NO\r\n"
                                    "* qv7resp-check: ignore value-range -- lab\r\n* a\x02\r\nDIAGLEVEL = 9\r\n");
    ASSERT_EQ(read.unplaced.size(), 5u);
    EXPECT_EQ(read.unplaced[0].text, "MAXAGENT = 4");
    EXPECT_EQ(read.unplaced[0].why, "unknown keyword \"MAXAGENT\"; did you mean \"MAXAGENTS\"?");
    ASSERT_EQ(read.unplaced[0].comments.size(), 1u);
    EXPECT_EQ(read.unplaced[0].comments[0].text, "* a note");
    EXPECT_EQ(read.unplaced[1].text, "ZARO_PASSWORD ********");
    EXPECT_EQ(read.unplaced[2].text, "ZARO_PASSWORD = ********");
    EXPECT_EQ(read.unplaced[3].why, "OVERWRITE is given again (first on line 2)");
    EXPECT_EQ(read.unplaced[4].text, "* a\x02");
    EXPECT_TRUE(read.unplaced[4].comments.empty());
    const auto beforeDiagLevel = read.draft.comments.before.find(AssignmentKey("DIAGLEVEL", ""));
    ASSERT_NE(beforeDiagLevel, read.draft.comments.before.end());
    ASSERT_EQ(beforeDiagLevel->second.size(), 1u);
    EXPECT_EQ(beforeDiagLevel->second[0].text, "* qv7resp-check: ignore value-range -- lab");
    EXPECT_FALSE(read.usable);
}

}  // namespace
