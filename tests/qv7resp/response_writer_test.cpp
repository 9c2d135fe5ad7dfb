// The response file written from the main dialog's real controls, byte for byte.
#include "qv7resp/response_writer.h"

#include "choice_dialog.h"
#include "qv7resp/globals.h"
#include "helm_kit_file.h"
#include "modal_answers.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Editions are chosen by their full title, which the file repeats in its first line after "* ".
// The COMP line carries a shorter name, such as "Harbor" or "Helm Kit".
const char* const kHelmKit = "OXM QV7 Helm Kit for Korvo";
const char* const kHarbor = "OXM QV7 for Korvo - Harbor";

// GoogleTest builds a new fixture for each test, so an edition, directory or check box set in one
// test does not reach the next. Within a test the dialog keeps its state from one write() to the
// next, which the looping tests use. g_savePath is a global and outlives the fixture.
class ResponseWriterTest : public ::testing::Test {
protected:
    // Writes the dialog's current choice to a new file and answers the file's bytes.
    std::string write()
    {
        // Every call in a test uses the same name, so the tests that write in a loop pass only if
        // a later write replaces the earlier content.
        std::snprintf(g_savePath, sizeof g_savePath, "%s", directory.file("out.rsp").c_str());
        return dialog.writeFile(g_savePath);
    }

    // The lines of `file`, each without its CR LF; fails on a line end that is not CR LF.
    static std::vector<std::string> Lines(const std::string& file)
    {
        std::vector<std::string> lines;
        std::size_t start = 0;
        // For "A\r\nB\r\n" the first LF is at 2, which gives "A" and moves start to 3; the next is
        // at 5, which gives "B" and moves start to 6, the file's size.
        for (std::size_t end; (end = file.find('\n', start)) != std::string::npos; start = end + 1) {
            EXPECT_TRUE(end > start && file[end - 1] == '\r') << "bare LF after line " << lines.size();
            lines.push_back(file.substr(start, end - start - 1));
        }
        // Text after the last LF leaves start short of the size and fails here. An empty file
        // passes, with no lines.
        EXPECT_EQ(start, file.size()) << "the file does not end with a line end";
        return lines;
    }

    static std::vector<std::string> LinesStartingWith(const std::string& file, const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& line : Lines(file)) {
            // Searching backwards from position 0 can match only at position 0, so a prefix found
            // further along a line does not count.
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }

    TemporaryDirectory directory;
    ChoiceDialog dialog;
    MessageBoxAnswerer boxes;
};

TEST_F(ResponseWriterTest, WritesTheHelmKitFileByteForByte)
{
    ASSERT_TRUE(dialog.chooseEdition(kHelmKit));
    dialog.selectAllComponents();
    dialog.setDirectory("C:\\ROZAVA");

    const std::string file = write();

    EXPECT_EQ(file, kHelmKitFile);
    // The size and the line count are given apart from kHelmKitFile, so a change to that constant
    // alone cannot pass unnoticed.
    EXPECT_EQ(file.size(), 912u);
    EXPECT_EQ(Lines(file).size(), 32u);
    EXPECT_TRUE(boxes.shown().empty());
}

struct KeywordSectionCase {
    const char* edition;
    // Counts the keyword lines alone, without the title line.
    std::size_t lines;
    const char* first;
};

TEST_F(ResponseWriterTest, EachEditionListsItsKeywordsFromFirstToLast)
{
    const KeywordSectionCase cases[] = {
        {"OXM QV7 for Korvo - Harbor", 76, "*ZARO_NODENAME     = char(64)"},
        {"OXM QV7 for Korvo - Solo", 59, "*ZARO_NODENAME     = char(64)"},
        {"OXM Relay Hub for Korvo", 57, "*ZARO_NODENAME     = char(64)"},
        {"OXM Relay Solo for Korvo", 33, "*AGENTPRI          = SYSTEM or 200 - 231 or 300 - 331 or 400 - 431"},
        {"OXM QV7 Forge Kit for Korvo", 22, "*DIAGLEVEL         = 0 - 4"},
        {"OXM QV7 Client Kit for Korvo", 22, "*DIAGLEVEL         = 0 - 4"},
        {"OXM QV7 Helm Kit for Korvo", 22, "*DIAGLEVEL         = 0 - 4"},
    };
    for (const KeywordSectionCase& c : cases) {
        ASSERT_TRUE(dialog.chooseEdition(c.edition));
        const std::string file = write();
        const std::vector<std::string> lines = Lines(file);
        const std::vector<std::string> keywords = LinesStartingWith(file, "*");
        // For the Helm Kit, 22 keywords make 23 lines that start with "*": the title at index 0
        // and the first keyword at 1. A wrong count ends the test here, before keywords[1] is
        // read.
        ASSERT_EQ(keywords.size(), c.lines + 1) << c.edition;  // the title line starts with "* "
        EXPECT_EQ(keywords[1], c.first) << c.edition;
        EXPECT_EQ(lines.back(), "*KPQSQLUTYPE       = EXCLUSIVE or SHARE") << c.edition;
        EXPECT_EQ(lines[0], std::string("* ") + c.edition) << c.edition;
    }
}

TEST_F(ResponseWriterTest, HarborWithAllComponentsHasTenCompLinesInCatalogueOrder)
{
    ASSERT_TRUE(dialog.chooseEdition(kHarbor));
    dialog.selectAllComponents();

    const std::vector<std::string> expected = {
        "COMP              = Harbor",
        "COMP              = Catalog Console",
        "COMP              = Load Gauge",
        "COMP              = Chart Studio",
        "COMP              = Windows Bridge",
        "COMP              = Manuals",
        "COMP              = Japanese Code Pages",
        "COMP              = Korean Code Pages",
        "COMP              = Simplified Chinese Code Pages",
        "COMP              = Traditional Chinese Code Pages",
    };
    // Comparing whole vectors checks the order and the absence of further COMP lines as well as
    // the names.
    EXPECT_EQ(LinesStartingWith(write(), "COMP"), expected);
}

TEST_F(ResponseWriterTest, WritesOnlyTheSelectedComponentsAfterTheEdition)
{
    ASSERT_TRUE(dialog.chooseEdition(kHarbor));
    // The names are given in the reverse of the expected order: the file follows the list, not the
    // order of selection. Harbor is not among them, as its line comes from the edition.
    ASSERT_TRUE(dialog.selectComponents({"Manuals", "Load Gauge"}));

    const std::vector<std::string> expected = {
        "COMP              = Harbor",
        "COMP              = Load Gauge",
        "COMP              = Manuals",
    };
    EXPECT_EQ(LinesStartingWith(write(), "COMP"), expected);
}

struct DirectoryCase {
    const char* name;
    const char* field;
    const char* fileLine;  // null: no FILE line
};

TEST_F(ResponseWriterTest, WritesTheDirectoryLessItsLeadingSpaces)
{
    // Whether a FILE line is written depends on the field before its spaces are dropped: an empty
    // field gives none, while three spaces give a FILE line with nothing after "= ".
    const DirectoryCase cases[] = {
        {"as typed", "C:\\ROZAVA", "FILE              = C:\\ROZAVA"},
        {"leading spaces dropped, trailing kept", "   C:\\ROZAVA  ", "FILE              = C:\\ROZAVA  "},
        {"empty field", "", nullptr},
        {"spaces only", "   ", "FILE              = "},
        {"a tab is not a space", "\tD:\\X", "FILE              = \tD:\\X"},
    };
    ASSERT_TRUE(dialog.chooseEdition(kHelmKit));
    for (const DirectoryCase& c : cases) {
        dialog.setDirectory(c.field);
        const std::string file = write();
        const std::vector<std::string> lines = Lines(file);
        if (c.fileLine == nullptr) {
            EXPECT_TRUE(LinesStartingWith(file, "FILE").empty()) << c.name;
            // The FILE line stands at index 2 when there is one; without it the COMP line moves up
            // into that place and no blank line is left.
            EXPECT_EQ(lines[2], "COMP              = Helm Kit") << c.name;
        } else {
            EXPECT_EQ(lines[2], c.fileLine) << c.name;
        }
    }
}

TEST_F(ResponseWriterTest, WritesBothCheckBoxesEitherWay)
{
    struct CheckCase {
        bool cfgUpdate, saveBackup;
        const char* cfgLine;
        const char* backupLine;
    };
    // All four combinations are tried, so a setting that followed the other box, or ignored its
    // own, would fail at least one case.
    const CheckCase cases[] = {
        {true, false, "CFGUPDATE         = AUTO", "SAVEBACKUP        = NO"},
        {false, true, "CFGUPDATE         = MANUAL", "SAVEBACKUP        = YES"},
        {true, true, "CFGUPDATE         = AUTO", "SAVEBACKUP        = YES"},
        {false, false, "CFGUPDATE         = MANUAL", "SAVEBACKUP        = NO"},
    };
    ASSERT_TRUE(dialog.chooseEdition(kHelmKit));
    for (const CheckCase& c : cases) {
        dialog.setChecks(c.cfgUpdate, c.saveBackup);
        const std::string file = write();
        // OVERWRITE stays YES whatever the boxes say. The one-element vectors here and below also
        // require that each keyword appears exactly once.
        EXPECT_EQ(LinesStartingWith(file, "OVERWRITE"), std::vector<std::string>{"OVERWRITE         = YES"});
        EXPECT_EQ(LinesStartingWith(file, "CFGUPDATE"), std::vector<std::string>{c.cfgLine});
        EXPECT_EQ(LinesStartingWith(file, "SAVEBACKUP"), std::vector<std::string>{c.backupLine});
    }
}

TEST_F(ResponseWriterTest, NoEditionChosenWritesNothingAndSaysNothing)
{
    dialog.clearEdition();

    const std::string file = write();

    EXPECT_EQ(file, "");
    EXPECT_TRUE(boxes.shown().empty());
    // write() fills g_savePath before it calls the dialog, so this checks that a write without an
    // edition leaves the path in place and does not clear it.
    EXPECT_NE(g_savePath[0], '\0');
}

}  // namespace
