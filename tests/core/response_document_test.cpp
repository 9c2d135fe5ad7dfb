// A file changed, never rewritten: the document gives back every byte it read, and a change of
// what the file says changes the lines of that fact alone, however the file is laid out.
#include "core/base/code_page_text.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/product_catalog.h"
#include "core/check/response_checker.h"
#include "core/document/draft_changes.h"
#include "core/document/line_edits.h"
#include "core/document/response_document.h"
#include "core/draft/draft.h"
#include "written_draft.h"
#include "odd_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Takes a file's bytes, reads them into a draft, alters a copy of that draft, has the difference
// turned into line edits and applies those to the document made from the same bytes. The result is
// then compared byte for byte, line by line, or by reading it again. GeneratedSolo gives the base
// file, HandLaidFiles bends it into other layouts, and ChangedBy carries one change along the
// whole path. The edits are worked out against one document and the draft read from it, so a
// further change has to start from a fresh read of the new bytes. The last test sets the reader,
// the checker and the draft side by side on single lines.
const CodePageText kCodePage(437);

// Feeds the bytes in one piece, under the same code page number as kCodePage, so that lines read
// directly and lines read through a draft are decoded alike.
ReadBack ReadDraft(const std::string& bytes)
{
    DraftReader reader(437, 0);
    reader.feed(bytes.data(), bytes.size());
    return reader.finish();
}

// The keyword must be in the catalogue: the lookup is dereferenced without a check.
std::size_t Row(const char* keyword)
{
    return *FindKeyword(keyword);
}

// A Solo file as the generator writes it, with a few values.
std::string GeneratedSolo()
{
    Draft draft = DefaultDraft();
    draft.edition = FindEdition("Solo");
    // Set after the edition, because a component is looked up within one. The assignment replaces
    // the whole set, so Manuals is the one component of the base file.
    draft.components = *FindComponent("Manuals", *draft.edition);
    // The tests below search for these three values as written text, such as "DIAGLEVEL          =
    // 3", so changing one here means changing those strings too. DIAGLEVEL must keep a value of
    // one character, since a later test swaps just the last character of its line.
    draft.values[Row("DIAGLEVEL")] = "3";
    draft.values[Row("MAXAGENTS")] = "300";
    draft.values[Row("NUMDB")] = "8";
    return Written(draft);
}

// Replaces every occurrence of `from`, which must not be empty. If it does not occur, the text
// comes back unchanged and without a complaint, so a layout whose pattern no longer matches
// quietly becomes a copy of the base file.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so `to` may contain `from`: "NUMDB" can become
    // a note that names NUMDB followed by the line itself, without being found again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The changes are kept beside the new bytes so that a test can also look at the edits themselves
// and at the exceptions taken out.
struct Changed {
    std::string bytes;
    DraftChanges changes;
};

// `bytes` changed to say what `change` makes of what they say.
template <typename Change>
Changed ChangedBy(const std::string& bytes, Change change)
{
    const ReadBack read = ReadDraft(bytes);
    // A line without a place would be missing from the draft, and the comparison of drafts would
    // then not cover all that the file says.
    EXPECT_TRUE(read.unplaced.empty());
    // A copy, because the draft as read is still needed as the "before" side of the comparison.
    Draft wanted = read.draft;
    change(wanted);
    const ResponseDocument document = ResponseDocument::FromBytes(bytes);
    DraftChanges changes = ChangesToDraft(document, read.draft, wanted, kCodePage);
    // The members in a braced list are evaluated from left to right, so the bytes are made from
    // the edits before `changes` is moved away. Swapping the two members of Changed would break
    // this.
    return {changes.edits.appliedTo(document).bytes(), std::move(changes)};
}

// The lines of `after` that are not lines of `before` at the same place, as a line-by-line
// comparison finds them once the two have the same number of lines.
std::vector<std::string> LinesThatDiffer(const std::string& before, const std::string& after)
{
    const ResponseDocument a = ResponseDocument::FromBytes(before);
    const ResponseDocument b = ResponseDocument::FromBytes(after);
    std::vector<std::string> differ;
    // Lines can be paired by number only when both sides have equally many. The sentence returned
    // instead equals no expected line, so the caller's comparison fails and prints it.
    if (a.size() != b.size())
        return {"a different number of lines"};
    // Lines of a document are numbered from 1, so the last one is size() itself.
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Whole lines are compared, yet only the text of the new one is reported.
        if (!(a.line(i) == b.line(i)))
            differ.emplace_back(b.line(i).text);
    }
    return differ;
}

struct LayoutCase {
    const char* name;
    std::string bytes;
};

std::vector<LayoutCase> HandLaidFiles()
{
    const std::string solo = GeneratedSolo();
    std::string mixed = solo;
    // Only the line end before the first COMP is shortened to LF; the other lines keep CR LF apart
    // from the one before NUMDB below. Unlike Replaced, this throws if the marker is absent.
    mixed.replace(mixed.find("\r\nCOMP"), 2, "\n");
    // The set value is what makes this match: without one the line would begin with "*NUMDB", and
    // the marker would not be found.
    mixed.replace(mixed.find("\r\nNUMDB"), 2, "\n");
    // The name of a layout appears in the failure messages. Several patterns span line ends, and
    // the case without a final line end cuts two bytes, so all of them count on the base file
    // being written with CR LF.
    return {
        {"as the generator writes it", solo},
        {"no spaces around '='", Replaced(Replaced(solo, "DIAGLEVEL          = 3", "DIAGLEVEL=3"), "FILE              = ", "FILE=")},
        {"'=' in other columns", Replaced(Replaced(solo, "MAXAGENTS          = 300", "MAXAGENTS = 300"), "NUMDB              = 8", "NUMDB       =    8")},
        {"lines of spaces only", Replaced(solo, "\r\n\r\n", "\r\n   \r\n")},
        {"tabs in comments", Replaced(solo, "*DIAGPATH", "*\tspare\ttab\r\n*DIAGPATH")},
        {"comments everywhere",
         Replaced(Replaced(Replaced(Replaced(solo, "\r\n\r\nFILE", "\r\n* before the blank line\r\n\r\nFILE"), "COMP              = Solo",
                                   "* the edition\r\nCOMP              = Solo"),
                          "SAVEBACKUP        = NO\r\n\r\n", "SAVEBACKUP        = NO\r\n* after the header\r\n\r\n"),
                 "NUMDB", "* a note before NUMDB\r\nNUMDB")},
        {"LF line ends", Replaced(solo, "\r\n", "\n")},
        {"mixed line ends", mixed},
        {"no line end at the end", solo.substr(0, solo.size() - 2)},
        {"a title of the user's own", Replaced(solo, "* OXM QV7 for Korvo - Solo", "* node 12, second floor")},
        {"a range comment taken out", Replaced(solo, "*ASLHEAPSZ         = 1 - 524288\r\n", "")},
        {"options missing", Replaced(Replaced(solo, "CFGUPDATE         = AUTO\r\n", ""), "OVERWRITE         = YES\r\n", "")},
    };
}

TEST(ResponseDocument, GivesBackEveryByteItRead)
{
    // Covers no line at all, line ends alone, text without an end, a CR in front of CR LF and in
    // mid-line, a byte order mark, a very long line and NUL bytes. The NULs are built by count,
    // because a string made from a plain literal would stop at the first one.
    for (const std::string& bytes : {std::string(), std::string("\r\n"), std::string("A"), std::string("\n\n"), std::string("X\r\r\nY\rZ"),
                                    std::string("\xEF\xBB\xBF* title\r\n"), std::string(5000, 'x') + "\n" + std::string(3, '\0')}) {
        EXPECT_EQ(ResponseDocument::FromBytes(bytes).bytes(), bytes);
    }
}

// (c) No change is no change; (a, b) a value set changes exactly its line, in the line's own
// layout; a range comment given a value becomes the assignment in the generator's layout.
TEST(DraftChanges, AValueSetChangesItsLineAloneAndNoChangeChangesNothing)
{
    for (const LayoutCase& c : HandLaidFiles()) {
        const Changed none = ChangedBy(c.bytes, [](Draft&) {});
        // Stricter than comparing bytes: an edit that replaced a line with the same text would
        // leave the bytes alone but still fail here.
        EXPECT_TRUE(none.changes.edits.empty()) << c.name;
        EXPECT_EQ(none.bytes, c.bytes) << c.name;

        const Changed diag = ChangedBy(c.bytes, [](Draft& d) { d.values[Row("DIAGLEVEL")] = "4"; });
        const ResponseDocument original = ResponseDocument::FromBytes(c.bytes);
        std::string expectedLine;
        for (const DocumentLine& line : original.lines()) {
            // The expectation is taken from the file's own line, so it follows each layout:
            // "DIAGLEVEL=3" loses its last character and gains "4", giving "DIAGLEVEL=4". The
            // range comment begins with "*" and is not picked up.
            if (line.text.starts_with("DIAGLEVEL"))
                expectedLine = std::string(line.text.substr(0, line.text.size() - 1)) + "4";
        }
        EXPECT_EQ(LinesThatDiffer(c.bytes, diag.bytes), std::vector<std::string>{expectedLine}) << c.name;

        const Changed filled = ChangedBy(c.bytes, [](Draft& d) { d.values[Row("NNAME")] = "NODE12"; });
        EXPECT_EQ(LinesThatDiffer(c.bytes, filled.bytes), std::vector<std::string>{"NNAME              = NODE12"}) << c.name;

        const Changed emptied = ChangedBy(c.bytes, [](Draft& d) { d.values.erase(Row("NUMDB")); });
        // The emptied line takes the generator's spacing, even where the file had "NUMDB       =
        // 8".
        EXPECT_EQ(LinesThatDiffer(c.bytes, emptied.bytes), std::vector<std::string>{"*NUMDB             = 1 - 60000"}) << c.name;

        // Undone, it is the file again.
        const Changed back = ChangedBy(emptied.bytes, [](Draft& d) { d.values[Row("NUMDB")] = "8"; });
        // Compared with the emptied file and not with the first one, because the line's own
        // spacing went with its value: it returns as "NUMDB              = 8" in every layout.
        EXPECT_EQ(LinesThatDiffer(emptied.bytes, back.bytes), std::vector<std::string>{"NUMDB              = 8"}) << c.name;
    }
}

// (e) A change of edition changes the title, the first COMP, and the keyword lines of the
// keywords the two editions do not share; the components, the comments and the rest stay.
TEST(DraftChanges, AChangeOfEditionChangesOnlyWhatTheTwoEditionsDoNotShare)
{
    const ULONG solo = *FindEdition("Solo");
    const ULONG harbor = *FindEdition("Harbor");
    for (const LayoutCase& c : HandLaidFiles()) {
        const Changed changed = ChangedBy(c.bytes, [&](Draft& d) { d.edition = harbor; });
        const ResponseDocument before = ResponseDocument::FromBytes(c.bytes);
        for (const LineEdits::Step& step : changed.changes.edits.steps(before)) {
            // Lines that are kept need no reason; every other step must be explained by one of the
            // four conditions below.
            if (step.kind == LineEdits::Step::Kind::Keep)
                continue;
            const ResponseLine line = ReadResponseLine(step.line.text, 1, kCodePage);
            // Both wordings count, since the old title goes and the new one comes. A title of the
            // user's own matches neither, so touching it fails the test.
            const bool title = step.line.text == "* OXM QV7 for Korvo - Solo" || step.line.text == "* OXM QV7 for Korvo - Harbor";
            const bool edition = line.headerWord == HeaderWord::Comp && (line.value == "Solo" || line.value == "Harbor");
            // True when exactly one of the two editions takes the keyword. A range line that both
            // take, or any assignment of a value, must not be touched.
            const bool notShared = line.commentKind == CommentKind::Range &&
                                   AppliesToEdition(KeywordCatalog[line.rangeRow], ProductCatalog[solo].keywordBit) !=
                                       AppliesToEdition(KeywordCatalog[line.rangeRow], ProductCatalog[harbor].keywordBit);
            // A last line without a line end has to be taken out and put back with one before
            // anything can follow it, so its removal is accepted.
            const bool lastLineGivenAnEnd = step.kind == LineEdits::Step::Kind::Remove && step.oldLine == before.size();
            EXPECT_TRUE(title || edition || notShared || lastLineGivenAnEnd) << c.name << ": " << step.line.text;
        }
        const ReadBack read = ReadDraft(changed.bytes);
        EXPECT_EQ(read.draft.edition, harbor) << c.name;
        EXPECT_TRUE(read.usable) << c.name;
        // All three values set in the base file must survive the change of edition.
        EXPECT_EQ(ReadDraft(c.bytes).draft.values, read.draft.values) << c.name;
    }
}

// A fact the file lacks goes where the generator writes it among the lines there are; one taken
// away takes its exception comments with it, which would silence the next line instead.
TEST(DraftChanges, WhatIsAddedGoesWhereTheWriterPutsItAndWhatGoesTakesItsExceptions)
{
    const std::string solo = GeneratedSolo();
    const Changed component = ChangedBy(Replaced(solo, "COMP              = Manuals\r\n", ""), [](Draft& d) {
        // The components are a set of bits and carry no order, so the order expected below, Load
        // Gauge before Manuals, has to come from where the lines are placed.
        d.components |= *FindComponent("Load Gauge", *d.edition) | *FindComponent("Manuals", *d.edition);
    });
    EXPECT_NE(component.bytes.find("COMP              = Solo\r\nCOMP              = Load Gauge\r\nCOMP              = Manuals\r\nOVERWRITE"),
              std::string::npos)
        << component.bytes;

    const Changed option = ChangedBy(Replaced(solo, "CFGUPDATE         = AUTO\r\n", ""), [](Draft& d) {
        d.cfgUpdate = false;
        // The file has no CFGUPDATE line, so the draft must also be told that the option is now
        // stated, not just what it is.
        d.cfgUpdateStated = true;
    });
    // The new line must land exactly where the removed one stood, with false written as MANUAL.
    EXPECT_EQ(option.bytes, Replaced(solo, "CFGUPDATE         = AUTO", "CFGUPDATE         = MANUAL"));

    const Changed noFile = ChangedBy(solo, [](Draft& d) { d.directory.reset(); });
    EXPECT_EQ(noFile.bytes, Replaced(solo, "FILE              = C:\\ROZAVA\r\n", ""));
    const Changed file = ChangedBy(noFile.bytes, [](Draft& d) { d.directory = "D:\\QV7 "; });
    EXPECT_EQ(file.bytes, Replaced(solo, "C:\\ROZAVA", "D:\\QV7 ")) << "a directory keeps its trailing space";

    const std::string excepted =
        Replaced(solo, "NUMDB              = 8", "* plain note\r\n* qv7resp-check: ignore value-range -- lab\r\nNUMDB              = 8");
    const Changed emptied = ChangedBy(excepted, [](Draft& d) { d.values.erase(Row("NUMDB")); });
    // The plain note stays over the range line while the exception under it goes with the value.
    EXPECT_EQ(emptied.bytes, Replaced(solo, "NUMDB              = 8", "* plain note\r\n*NUMDB             = 1 - 60000"));
    // An exception that is taken out is reported as well, so that a caller can tell the user of
    // it.
    ASSERT_EQ(emptied.changes.exceptionsRemoved.size(), 1u);

    // Under the title, even one followed by the header at once; an exception keeps its line.
    const std::string tight = Replaced(solo, "Solo\r\n\r\nFILE              = C:\\ROZAVA\r\n", "Solo\r\n");
    // There is no blank line here to mark where the header begins, so the directory must go
    // straight under the title.
    const Changed underTitle = ChangedBy(tight, [](Draft& d) { d.directory = "E:\\Z"; });
    EXPECT_TRUE(underTitle.bytes.starts_with("* OXM QV7 for Korvo - Solo\r\nFILE              = E:\\Z\r\nCOMP")) << underTitle.bytes.substr(0, 80);
    const std::string beforeAnother =
        Replaced(solo, "*NNAME             = char(8)\r\nNUMDB", "* qv7resp-check: ignore value-range -- lab\r\n*NNAME             = char(8)\r\nNUMDB");
    // Here the range line stands between an exception and the assignment it is meant for. Filled
    // in place, NNAME would become the next assignment and take the exception from NUMDB, so the
    // new line is expected above the exception.
    const Changed filledUnder = ChangedBy(beforeAnother, [](Draft& d) { d.values[Row("NNAME")] = "N1"; });
    EXPECT_EQ(filledUnder.bytes, Replaced(solo, "*NNAME             = char(8)\r\nNUMDB",
                                          "NNAME              = N1\r\n* qv7resp-check: ignore value-range -- lab\r\nNUMDB"))
        << "the exception still stands over the line it was written for";

    // A keyword the file has no line for at all goes in the catalogue's order.
    const Changed added = ChangedBy(Replaced(solo, "*NNAME             = char(8)\r\n", ""), [](Draft& d) { d.values[Row("NNAME")] = "N1"; });
    EXPECT_EQ(added.bytes, Replaced(solo, "*NNAME             = char(8)", "NNAME              = N1"));
}

// Edits in any order and number, as a session of the editor or a script's options make them:
// after each, the file says what was asked, every line of the user's own stays in its order byte
// for byte, and asking again for the same changes nothing.
TEST(DraftChanges, ARandomRunOfChangesTouchesNothingButTheFactsChanged)
{
    const std::vector<LayoutCase> files = HandLaidFiles();
    const std::vector<std::string> editions = {"Solo", "Harbor", "Relay Hub", "Client Kit"};
    const std::vector<std::pair<const char*, std::vector<const char*>>> values = {
        {"DIAGLEVEL", {"0", "4"}}, {"NNAME", {"A1", "NODE77"}}, {"MAXAGENTS", {"10", "500"}}, {"NUMDB", {"1", "8"}}, {"SVCENAME", {"qv7"}}};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // The engine's raw numbers are used with a remainder, so a seed gives the same run
        // everywhere and the seed in a failure message is enough to repeat it.
        std::mt19937 random(seed);
        // With 12 layouts and seeds 1 to 40, each layout gets at least three runs; seed 12, for
        // one, takes the first.
        const LayoutCase& file = files[seed % files.size()];
        std::string bytes = file.bytes;
        // The user's own lines: comments that are neither title nor range, and blank lines.
        std::vector<std::string> own;
        const ResponseDocument start = ResponseDocument::FromBytes(bytes);
        for (std::size_t number = 1; number <= start.size(); ++number) {
            const ResponseLine typed = ReadResponseLine(start.line(number).text, number, kCodePage);
            // Collected once from the starting file and never updated, because no later change may
            // add to, drop or reorder these lines. Exception comments are left out, as they may go
            // along with their value.
            if (typed.kind == LineKind::Blank || (typed.kind == LineKind::Comment && typed.commentKind == CommentKind::Plain))
                own.emplace_back(typed.text);
        }
        for (int step = 0; step < 25; ++step) {
            // Each step reads the bytes the step before it made, so faults that build up over
            // several edits show as well.
            const ReadBack read = ReadDraft(bytes);
            ASSERT_TRUE(read.unplaced.empty()) << file.name << " seed " << seed;
            Draft wanted = read.draft;
            switch (random() % 5) {
            case 0: {
                wanted.edition = FindEdition(editions[random() % editions.size()]);
                // Components the new edition does not have are dropped, since a file of that
                // edition could not state them.
                wanted.components &= ProductCatalog[*wanted.edition].componentMask;
                break;
            }
            case 1: {
                const std::vector<std::string> names = ComponentNames(ProductCatalog[*wanted.edition].componentMask);
                // Flips one component: it is added if absent and removed if present.
                wanted.components ^= *FindComponent(names[random() % names.size()], *wanted.edition);
                break;
            }
            // About one time in three the directory is taken away; otherwise it becomes one of
            // two, which may be the one already there.
            case 2: wanted.directory = random() % 3 == 0 ? std::nullopt : std::optional<std::string>(random() % 2 ? "D:\\A" : "C:\\ROZAVA"); break;
            case 3:
                wanted.saveBackup = random() % 2 == 0;
                wanted.saveBackupStated = true;
                break;
            default: {
                const auto& [keyword, choices] = values[random() % values.size()];
                if (random() % 3 == 0)
                    wanted.values.erase(Row(keyword));
                else
                    wanted.values[Row(keyword)] = choices[random() % choices.size()];
                break;
            }
            }
            // Runs after every kind of change, because a new edition can leave values behind and
            // the default case can pick a keyword the edition does not take. The iterator comes
            // from erase when an entry goes, as the old one is no longer valid.
            for (auto it = wanted.values.begin(); it != wanted.values.end();) {
                it = AppliesToEdition(KeywordCatalog[it->first], ProductCatalog[*wanted.edition].keywordBit) ? std::next(it) : wanted.values.erase(it);
            }
            const ResponseDocument document = ResponseDocument::FromBytes(bytes);
            bytes = ChangesToDraft(document, read.draft, wanted, kCodePage).edits.appliedTo(document).bytes();

            const ReadBack again = ReadDraft(bytes);
            const std::string where = std::string(file.name) + ", seed " + std::to_string(seed) + ", step " + std::to_string(step);
            EXPECT_EQ(again.draft.edition, wanted.edition) << where;
            EXPECT_EQ(again.draft.components, wanted.components) << where;
            EXPECT_EQ(again.draft.directory, wanted.directory) << where;
            EXPECT_EQ(again.draft.saveBackup, wanted.saveBackup) << where;
            EXPECT_EQ(again.draft.values, wanted.values) << where;
            // Starts from the draft just read back, so edits that kept rewriting a line without
            // settling would be caught.
            EXPECT_TRUE(ChangesToDraft(ResponseDocument::FromBytes(bytes), again.draft, wanted, kCodePage).edits.empty()) << where;
            // The user's own lines, in order.
            std::size_t next = 0;
            const ResponseDocument now = ResponseDocument::FromBytes(bytes);
            // Walks the file once and moves on in `own` only when its next line turns up, so
            // generated lines in between are passed over. Reaching the end proves that all are
            // present and in order; one lost or moved line leaves `next` short. The bound is
            // tested first, so own[next] is never read past the end.
            for (const DocumentLine& line : now.lines())
                next += next < own.size() && line.text == own[next] ? 1 : 0;
            EXPECT_EQ(next, own.size()) << where << ": a line of the user's own was lost or moved";
        }
    }
}

// The reader decides what each line is, once; the checker and the draft take it from there and
// agree with it, each in its own words.
TEST(LineMeaning, TheReaderTheCheckerAndTheDraftAgreeOnEveryLine)
{
    using Is = OddLine::Is;
    const std::string header = "* OXM QV7 for Korvo - Harbor\r\n\r\nCOMP              = Harbor\r\nOVERWRITE         = YES\r\n"
                               "CFGUPDATE         = AUTO\r\n";
    // The header above takes five lines, its blank one included, so the line under test is the
    // sixth.
    constexpr std::size_t kLine = 6;
    for (const OddLine& c : OddLines()) {
        const std::string bytes = header + c.text + "\r\n";
        const ResponseLine line = ReadResponseLine(c.text, kLine, kCodePage);
        // The order matters: the comment kind is asked only once all other kinds are ruled out. An
        // assignment counts as known if its name is either a catalogue keyword or a header word.
        const Is is = line.kind == LineKind::Blank              ? Is::Blank
                      : line.kind == LineKind::ExceptionComment ? Is::Exception
                      : line.kind == LineKind::Malformed        ? Is::Malformed
                      : line.kind == LineKind::Assignment       ? (line.keywordRow || line.headerWord ? Is::Assignment : Is::UnknownAssignment)
                      : line.commentKind == CommentKind::Title  ? Is::Title
                      : line.commentKind == CommentKind::Range  ? (line.catalogueRange ? Is::CatalogueRange : Is::Range)
                                                                : Is::Comment;
        EXPECT_EQ(is, c.is) << c.name;

        ResponseChecker checker(437);
        checker.feed(bytes.data(), bytes.size());
        std::vector<CheckRule> said;
        for (const Diagnostic& d : checker.finish()) {
            // Findings on other lines, such as those about the header, say nothing of the line
            // under test.
            if (d.line == kLine)
                said.push_back(d.rule);
        }
        const bool syntax = std::find(said.begin(), said.end(), CheckRule::Syntax) != said.end();
        const bool unknown = std::find(said.begin(), said.end(), CheckRule::UnknownKeyword) != said.end();
        EXPECT_EQ(syntax, c.is == Is::Malformed) << c.name;
        EXPECT_EQ(unknown, c.is == Is::UnknownAssignment) << c.name;

        const ReadBack read = ReadDraft(bytes);
        const bool placed = read.draft.placedLines.contains(kLine);
        const bool unplaced = std::any_of(read.unplaced.begin(), read.unplaced.end(), [](const UnplacedLine& u) { return u.line == kLine; });
        // Blank lines and comments must be neither placed nor unplaced; an assignment with a known
        // name is placed, and a malformed or unknown one is listed.
        EXPECT_EQ(placed, c.is == Is::Assignment) << c.name;
        EXPECT_EQ(unplaced, c.is == Is::Malformed || c.is == Is::UnknownAssignment) << c.name;
        const bool range = std::any_of(read.draft.rangeLines.begin(), read.draft.rangeLines.end(), [](const auto& r) { return r.second == kLine; });
        // A range comment is recorded only when it is the catalogue's own range; one that differs
        // is not.
        EXPECT_EQ(range, c.is == Is::CatalogueRange) << c.name;
    }
    EXPECT_EQ(ReadResponseLine("* OXM QV7 for Korvo - Harbor", 1, kCodePage).commentKind, CommentKind::Title) << "a title is the first line";
}

}  // namespace
