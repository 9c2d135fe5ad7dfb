// qv7resp-check: every file the dialog writes passes, and every fault of a filled-in file is found
// where it is, with its exact text.
#include "core/check/response_checker.h"

#include "child_process.h"
#include "choice_dialog.h"
#include "control_queries.h"
#include "korvo/code_page.h"
#include "core/resources/qv7resp.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The titles as the dialog's edition list is asked for them. The checker's messages use the short
// names instead, such as Harbor or Relay Hub.
const std::vector<std::string> kEditions = {
    "OXM QV7 Client Kit for Korvo", "OXM QV7 Forge Kit for Korvo", "OXM QV7 Helm Kit for Korvo", "OXM QV7 for Korvo - Harbor",
    "OXM QV7 for Korvo - Solo",     "OXM Relay Hub for Korvo",     "OXM Relay Solo for Korvo",
};

// Every problem the checker finds in `text`, as "LINE:COLUMN: SEVERITY: MESSAGE [RULE]", the file fed in
// pieces of `piece` bytes.
std::vector<std::string> Check(const std::string& text, ULONG codePage = 437, std::size_t piece = 7)
{
    // A new checker for each call, so no finding or open line carries over from the text before.
    ResponseChecker checker(codePage);
    // The last piece is cut to what is left: 17 bytes in pieces of 7 go in as 7, 7 and 3. An empty
    // text is never fed, and finish() alone judges it. A piece of 0 would never end the loop.
    for (std::size_t at = 0; at < text.size(); at += piece)
        checker.feed(text.data() + at, std::min(piece, text.size() - at));
    std::vector<std::string> found;
    // Read after finish(), because some rules, such as a missing option or a range bounded by
    // MAXAGENTS, can be decided only when the whole file has been seen.
    for (const Diagnostic& d : checker.finish())
        found.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + ": " +
                        (d.severity == Severity::Error ? "error: " : "warning: ") + d.message + " [" + TextOf(d.rule).name + "]");
    // Puts code page 437 back, so a case checked in 932 does not change how later code in this
    // process reads bytes.
    KorvoSelectCodePage(437);
    return found;
}

// A Harbor file as the dialog writes its header, with `lines` (each without its line end) after it.
std::string Harbor(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n")
{
    std::string file = "* OXM QV7 for Korvo - Harbor\r\n\r\nFILE              = C:\\ROZAVA\r\nCOMP              = Harbor\r\n"
                       "OVERWRITE         = YES\r\nCFGUPDATE         = AUTO\r\nSAVEBACKUP        = NO\r\n\r\n";
    for (const std::string& line : lines)
        file += line + lineEnd;
    return file;
}

// Seven editions, components as they come or all chosen, two check settings and three folders make
// 84 files. Each is checked in this process, then all of them together by the program.
TEST(Checker, EveryFileTheDialogWritesPassesClean)
{
    TemporaryDirectory directory;
    ChoiceDialog dialog;
    int files = 0;
    for (const std::string& edition : kEditions) {
        for (const bool allComponents : {false, true}) {
            for (const bool checks : {false, true}) {
                // A plain folder, one with spaces around and inside it, and none at all; all three
                // must come out of the dialog as a file without findings.
                for (const char* folder : {"C:\\ROZAVA", "  D:\\QV7 FILES\\X   ", ""}) {
                    ASSERT_TRUE(dialog.chooseEdition(edition));
                    if (allComponents)
                        dialog.selectAllComponents();
                    // The two arguments are opposite by intent of the loop: each round sets one
                    // and clears the other, so both are seen set and cleared.
                    dialog.setChecks(checks, !checks);
                    dialog.setDirectory(folder);
                    const std::string file = dialog.writeFile(directory.file("written.rsp"));
                    EXPECT_EQ(Check(file), std::vector<std::string>{})
                        << edition << (allComponents ? ", all components" : "") << ", checks " << checks << ", folder '" << folder << "'";
                    // writeFile() reuses one path, so a numbered copy is kept for the run of the
                    // program. Binary mode keeps the bytes as the dialog wrote them.
                    std::ofstream(directory.file("file" + std::to_string(files++) + ".rsp"), std::ios::binary) << file;
                }
            }
        }
    }
    // And the program itself agrees: no output, exit status 0.
    std::vector<std::string> argv = {QV7RESP_CHECK};
    // One run takes the 84 files, so a finding in any of them would show in the shared output or
    // exit status.
    for (int i = 0; i < files; ++i)
        argv.push_back(directory.file("file" + std::to_string(i) + ".rsp"));
    const ChildResult result = RunChild(argv, {});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput + result.standardError, "");
}

// codePage stands last and has a default, so a case leaves it out unless its bytes are to be read
// in another code page.
struct FileCase {
    const char* name;
    std::string file;
    std::vector<std::string> expected;
    ULONG codePage = 437;
};

// Runs each case in pieces of 7 bytes and again one byte at a time. Equal findings show that the
// checker carries its state over a cut inside a keyword, a CR LF pair or a double-byte character.
void ExpectCases(const std::vector<FileCase>& cases)
{
    for (const FileCase& c : cases) {
        EXPECT_EQ(Check(c.file, c.codePage), c.expected) << c.name;
        EXPECT_EQ(Check(c.file, c.codePage, 1), c.expected) << c.name << ", fed a byte at a time";
    }
}

// A finding about something absent has no line of its own and is placed at 1:1. The expected lists
// are in order of line, so the missing-option warnings come first though they are known only at
// the end.
TEST(Checker, HeaderRules)
{
    // The three option lines a file must have. Cases add them so that no missing-option warning
    // joins the finding under test; the case about options leaves them out on purpose.
    const std::string options = "OVERWRITE = YES\r\nCFGUPDATE = AUTO\r\nSAVEBACKUP = NO\r\n";
    // Columns count from 1 and point at the value when the value is wrong: in "COMP = Harbour" it
    // starts at 8, in "OVERWRITE=yes" at 11. When the line itself is the problem, as with a
    // repetition, the column is 1.
    ExpectCases({
        {"the first COMP is no edition", "COMP = Harbour\r\n" + options,
         {"1:8: error: the first COMP names the edition, and \"Harbour\" is none of Harbor, Solo, Forge Kit, Helm Kit, Relay Solo, Relay Hub, Client Kit [unknown-edition]"}},
        {"no edition at all", options, {"1:1: error: no COMP line names the edition [no-edition]"}},
        {"a component of another edition, and one listed twice",
         "COMP = Helm Kit\r\nCOMP = Manuals\r\nCOMP = Load Gauge\r\nCOMP = Manuals\r\n" + options,
         {"3:8: error: \"Load Gauge\" is not a component of Helm Kit; its components are Chart Studio, Manuals [unknown-component]",
          "4:8: warning: the component \"Manuals\" is listed again (first on line 2) [repeated]"}},
        {"the first line names another edition", "* OXM QV7 for Korvo - Solo\r\nCOMP = Harbor\r\n" + options,
         {"1:1: warning: the first line names OXM QV7 for Korvo - Solo, but COMP names Harbor [title-edition]"}},
        {"options missing, wrong and repeated", "COMP = Solo\r\nOVERWRITE=yes\r\nOVERWRITE = NO\r\n",
         {"1:1: warning: no CFGUPDATE line [missing-option]", "1:1: warning: no SAVEBACKUP line [missing-option]",
          "2:11: error: OVERWRITE is YES or NO, not \"yes\" [option-value]", "3:1: error: OVERWRITE is given again (first on line 2) [repeated]"}},
        {"FILE twice", "FILE = C:\\A\r\nCOMP = Solo\r\nFILE = C:\\B\r\n" + options,
         {"3:1: error: FILE is given again (first on line 1) [repeated]"}},
        {"a line that is nothing", "COMP = Solo\r\n" + options + "  DIAGLEVEL = 1\r\nDIAG LEVEL = 1\r\njust words\r\n",
         {"5:1: error: expected KEYWORD = VALUE, a comment starting with '*', or an empty line [syntax]",
          "6:1: error: expected KEYWORD = VALUE, a comment starting with '*', or an empty line [syntax]",
          "7:1: error: expected KEYWORD = VALUE, a comment starting with '*', or an empty line [syntax]"}},
    });
}

TEST(Checker, InstallDirectoryRulesSayWhichRuleFailedAndWhere)
{
    // The value starts at column 21, after FILE, 14 spaces, the equals sign and a space. The
    // option lines and COMP are there so that only the directory can be at fault.
    const auto withFile = [](const std::string& value) {
        return "COMP = Solo\r\nFILE              = " + value + "\r\nOVERWRITE = YES\r\nCFGUPDATE = AUTO\r\nSAVEBACKUP = NO\r\n";
    };
    // The column is the byte where the rule breaks. In "C:\A\B?C" the C is at 21 and the question
    // mark at 27. "C:\" with nothing after it is faulted at 24, one past its end. "C:\" and 257
    // x's make 260 bytes, and the first byte beyond 259 stands at 21 + 259 = 280.
    ExpectCases({
        {"accepted, trailing spaces and all", withFile("D:\\QV7\\A B.C   "), {}},
        {"no drive letter", withFile("1:\\X"), {"2:21: error: invalid install directory: the directory must start with a drive letter, C to Z [directory]"}},
        {"drive B", withFile("b:\\X"), {"2:21: error: invalid install directory: drives A and B cannot be install drives [directory]"}},
        {"no root", withFile("C:X"), {"2:22: error: invalid install directory: the drive letter must be followed by \":\\\" [directory]"}},
        {"forbidden character", withFile("C:\\A\\B?C"), {"2:27: error: invalid install directory: the character '?' cannot be part of a directory name [directory]"}},
        {"empty component", withFile("C:\\A\\\\B"), {"2:26: error: invalid install directory: a directory name is empty: two backslashes in a row, or one at the end [directory]"}},
        {"nothing after the root", withFile("C:\\"), {"2:24: error: invalid install directory: a directory name is empty: two backslashes in a row, or one at the end [directory]"}},
        {"blank component", withFile("C:\\A\\. .\\B"), {"2:26: error: invalid install directory: a directory name is only spaces and dots [directory]"}},
        {"longer than the dialog takes", withFile("C:\\" + std::string(257, 'x')), {"2:280: error: the directory is longer than 259 bytes [directory]"}},
        {"code page 932: a trail byte 0x5C is no backslash", withFile("C:\\\x95\x5C\\\x95\x5C"), {}, 932},
        {"code page 932: a double-byte question mark is no '?'", withFile("C:\\A\x81\x48"), {}, 932},
        {"code page 932: the same bytes in 437 are a separator", withFile("C:\\\x95\\\\B"),
         {"2:26: error: invalid install directory: a directory name is empty: two backslashes in a row, or one at the end [directory]"}},
    });
}

// One assignment to a Harbor file and whether it must pass; when it must not, the test works out
// the message from the keyword and the value.
struct ValueCase {
    const char* keyword;
    const char* value;
    bool accepted;
};

// Each assignment goes alone into a Harbor file, so an accepted value must give no finding and a
// refused one exactly one, at the value.
TEST(Checker, EveryRangeRuleAcceptsItsBoundsAndRefusesPastThem)
{
    // Bounds stand beside their neighbours outside. MAXCAGENTS takes -1 and 1 to 64000, so 0 and
    // 64001 are refused; AGENTPRI takes 200 and 431 but not 232 or 399, so its range has a gap.
    // Numbers must be plain decimal text: "4.0", "0x1p-3", "1e" and "nan" fail.
    const ValueCase cases[] = {
        {"DIAGLEVEL", "0", true}, {"DIAGLEVEL", "4", true}, {"DIAGLEVEL", "-1", false}, {"DIAGLEVEL", "5", false},
        {"DIAGLEVEL", "+4", true}, {"DIAGLEVEL", "4.0", false}, {"DIAGLEVEL", "", false}, {"DIAGLEVEL", "1 2", false},
        {"QV7BQTIME", "1", true}, {"QV7BQTIME", "2147483647", true}, {"QV7BQTIME", "0", false}, {"QV7BQTIME", "2147483648", false},
        {"CPUSPEED", "-1", true}, {"CPUSPEED", "1e-10", true}, {"CPUSPEED", "1", true}, {"CPUSPEED", "0.5E0", true},
        {"CPUSPEED", "0", false}, {"CPUSPEED", "1.0001", false}, {"CPUSPEED", "nan", false}, {"CPUSPEED", "0x1p-3", false},
        {"CPUSPEED", "inf", false}, {"CPUSPEED", "-2", false}, {"CPUSPEED", "1e", false},
        {"NNAME", "ABCDEFGH", true}, {"NNAME", "ABCDEFGHI", false}, {"QV7DBDFT", "", true},
        {"AGENTPRI", "SYSTEM", true}, {"AGENTPRI", "200", true}, {"AGENTPRI", "431", true}, {"AGENTPRI", "232", false},
        {"AGENTPRI", "399", false}, {"AGENTPRI", "system", false},
        {"DIR_CACHE", "YES", true}, {"DIR_CACHE", "NO", true}, {"DIR_CACHE", "Y", false},
        {"QV7CHKPTR", "ON", true}, {"QV7CHKPTR", "OFF", true}, {"QV7CHKPTR", "on", false},
        {"INDEXREC", "ACCESS", true}, {"INDEXREC", "RESTART", true}, {"INDEXREC", "REBOOT", false},
        {"KPQSQLRTYPE", "CS", true}, {"KPQSQLRTYPE", "UR", true}, {"KPQSQLRTYPE", "RS", false},
        {"KPQSQLUTYPE", "EXCLUSIVE", true}, {"KPQSQLUTYPE", "SHARE", true}, {"KPQSQLUTYPE", "SHARED", false},
        {"IPX_SOCKET", "0000", true}, {"IPX_SOCKET", "fFfF", true}, {"IPX_SOCKET", "FFF", false}, {"IPX_SOCKET", "12345", false},
        {"IPX_SOCKET", "GGGG", false},
        {"MAXCAGENTS", "-1", true}, {"MAXCAGENTS", "1", true}, {"MAXCAGENTS", "64000", true}, {"MAXCAGENTS", "0", false},
        {"MAXCAGENTS", "64001", false},
        {"MAXDARI", "-1", true}, {"MAXDARI", "-2", false}, {"MAX_IDLEAGENTS", "0", true}, {"MAX_IDLEAGENTS", "64000", true},
        {"MAX_IDLEAGENTS", "64001", false},
        {"QV7COMM", "TCPIP", true}, {"QV7COMM", "APPC, IPXSPX,NETBIOS , NPIPE, TCPIP", true}, {"QV7COMM", "TCPIP, TCPIP", false},
        {"QV7COMM", "TCPIP,", false}, {"QV7COMM", "HTTP", false},
        {"QV7NBADAPTERS", "0, 1, 15", true}, {"QV7NBADAPTERS", "16", false}, {"QV7NBADAPTERS", "-1", false},
        {"QV7NBINTRLISTENS", "1, 10, 5", true}, {"QV7NBINTRLISTENS", "11", false},
        {"QV7NBRECVNCBS", "99,1", true}, {"QV7NBRECVNCBS", "100", false},
        {"QV7NBSESSIONS", "5, 254", true}, {"QV7NBSESSIONS", "4", false}, {"QV7NBXTRANCBS", "255", false},
    };
    for (const ValueCase& c : cases) {
        const std::string file = Harbor({std::string(c.keyword) + " = " + c.value});
        const std::vector<std::string> found = Check(file);
        if (c.accepted) {
            EXPECT_EQ(found, std::vector<std::string>{}) << c.keyword << " = '" << c.value << "'";
        } else {
            // Asserted because found[0] is read below.
            ASSERT_EQ(found.size(), 1u) << c.keyword << " = '" << c.value << "'";
            // The line is 9, the first after the header. The column is the keyword's length plus
            // 4, for the space, the equals sign, the space and the step to the value: DIAGLEVEL
            // has 9 letters, so 13.
            const std::string expected = "9:" + std::to_string(std::string(c.keyword).size() + 4) + ": error: the value \"" +
                                         c.value + "\" of " + c.keyword + " is out of its range ";
            // Only the start is compared, up to "range ", because the range text that follows
            // differs by keyword; KeywordProblems below checks some of those texts in full.
            EXPECT_EQ(found[0].substr(0, expected.size()), expected);
        }
    }
}

// Covers what a keyword can be wrong in besides its own value: unknown, of another edition,
// repeated, or bounded by another line of the file.
TEST(Checker, KeywordProblems)
{
    // MAXAGENTS = 100 stands after MAXCAGENTS = 150 and still refuses it, so such ranges cannot be
    // settled line by line. MAX_IDLEAGENTS = 100 passes because the bound itself is allowed. A
    // keyword of another edition is told once, at its first line; its second line is reported as a
    // repetition only.
    ExpectCases({
        {"the range text is the one the dialog writes", Harbor({"KPQSQLRTYPE = XX", "QV7NBSESSIONS = 1"}),
         {"9:15: error: the value \"XX\" of KPQSQLRTYPE is out of its range CS, RR, or UR [value-range]",
          "10:17: error: the value \"1\" of QV7NBSESSIONS is out of its range 5 - 254, 5 - 254, ... [value-range]"}},
        {"the file's own MAXAGENTS bounds the ranges that end at it", Harbor({"MAXCAGENTS = 150", "MAXAGENTS = 100", "MAX_IDLEAGENTS = 100"}),
         {"9:14: error: the value \"150\" of MAXCAGENTS is out of its range -1, 1 - MAXAGENTS (MAXAGENTS is 100) [value-range]"}},
        {"unknown keywords, with a suggestion when one is near",
         Harbor({"DIAGLEVL = 1", "diaglevel = 1", "MAXAGENT = 5", "COLOUR = RED"}),
         {"9:1: error: unknown keyword \"DIAGLEVL\"; did you mean \"DIAGLEVEL\"? [unknown-keyword]",
          "10:1: error: unknown keyword \"diaglevel\"; did you mean \"DIAGLEVEL\"? [unknown-keyword]",
          "11:1: error: unknown keyword \"MAXAGENT\"; did you mean \"MAXAGENTS\"? [unknown-keyword]", "12:1: error: unknown keyword \"COLOUR\" [unknown-keyword]"}},
        {"a keyword of another edition", Harbor({"DFT_ACCOUNT_STR = X"}),
         {"9:1: error: DFT_ACCOUNT_STR does not apply to Harbor; it applies to Relay Solo, Relay Hub [wrong-edition]"}},
        {"a keyword of another edition given twice: the edition told at its first line, the repetition at the second",
         Harbor({"DFT_ACCOUNT_STR = X", "DFT_ACCOUNT_STR = Y"}),
         {"9:1: error: DFT_ACCOUNT_STR does not apply to Harbor; it applies to Relay Solo, Relay Hub [wrong-edition]",
          "10:1: error: DFT_ACCOUNT_STR is given again (first on line 9) [repeated]"}},
        {"a keyword given twice", Harbor({"DIAGLEVEL = 1", "", "DIAGLEVEL = 2"}), {"11:1: error: DIAGLEVEL is given again (first on line 9) [repeated]"}},
        {"trailing spaces are no part of a value", Harbor({"DIAGLEVEL =1   ", "NNAME=ABCDEFGH  "}), {}},
    });
}

TEST(Checker, BytesAndLines)
{
    // The header alone, with nothing to report, so a case that adds bytes before or after it shows
    // the findings of those bytes only.
    const std::string clean = Harbor({});
    // The NUL case passes its length, 11, because a string built from a plain literal would stop
    // at the NUL. "\x01" and "B" are separate literals, since the hex escape would otherwise
    // swallow the B. The overlong line is faulted at 4097, the first byte past 4096, and reading
    // goes on at the next line.
    ExpectCases({
        {"lines ending with LF alone: one warning, at the first", Harbor({"DIAGLEVEL = 1", "NNAME = X"}, "\n"),
         {"9:1: warning: the line ends with LF alone; a response file ends its lines with CR LF [line-end]"}},
        {"a byte-order mark", "\xEF\xBB\xBF" + clean, {"1:1: error: the file starts with a byte-order mark; a response file has none [byte-order-mark]"}},
        {"a NUL byte", Harbor({std::string("NNAME = A\0B", 11)}), {"9:10: error: a NUL byte; a response file is text [not-text]"}},
        {"a control character", Harbor({"NNAME = A\x01" "B"}), {"9:10: error: the control character 0x01 is not text [not-text]"}},
        {"a carriage return inside a line", Harbor({"NNAME = A\rB"}), {"9:10: error: a carriage return that ends no line [not-text]"}},
        {"a lead byte without its trail byte in 932", Harbor({"NNAME = A\x81"}), {"9:10: error: the byte 0x81 is not text in code page 932 [not-text]"}, 932},
        {"the same byte is text in 437", Harbor({"NNAME = A\x81"}), {}},
        {"an overlong line is one error, and the next line is read", Harbor({"NNAME = " + std::string(5000, 'x'), "DIAGLEVEL = 9"}),
         {"9:4097: error: the line is longer than 4096 bytes [line-length]", "10:13: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]"}},
        {"no line end at the end", clean + "DIAGLEVEL = 1", {"9:14: warning: the last line has no line end [line-end]"}},
    });
}

// Runs the built program, not the class, and fixes what scripts rely on: exit status, the whole
// standard output and the start of standard error.
TEST(Checker, ExitStatusesAndOutputForms)
{
    TemporaryDirectory directory;
    const std::string good = directory.file("good.rsp");
    const std::string bad = directory.file("bad.rsp");
    const std::string warned = directory.file("warned.rsp");
    // Binary streams, so the CR LF and bare LF line ends the cases depend on reach the disk
    // unchanged.
    std::ofstream(good, std::ios::binary) << Harbor({"DIAGLEVEL = 1"});
    std::ofstream(bad, std::ios::binary) << Harbor({"DIAGLEVEL = 9"});
    std::ofstream(warned, std::ios::binary) << Harbor({"DIAGLEVEL = 1"}, "\n");

    struct RunCase {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string output;       // standard output, whole
        std::string errorStart;   // how standard error starts
    };
    // Status 0 covers clean files and warnings alone, 1 means an error was found, and 2 a wrong
    // command line or an unreadable file. A 2 outranks a 1, yet the findings of the readable files
    // are still printed. The problem limit is counted for each file: bad.rsp given twice shows its
    // finding and the limit note twice.
    const RunCase cases[] = {
        {"a clean file", {good}, 0, "", ""},
        {"a file with an error", {good, bad}, 1, bad + ":9:13: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]\n", ""},
        {"a warning alone", {warned}, 0, warned + ":9:1: warning: the line ends with LF alone; a response file ends its lines with CR LF [line-end]\n", ""},
        {"a warning counted as an error", {"--warnings-as-errors", warned}, 1,
         warned + ":9:1: warning: the line ends with LF alone; a response file ends its lines with CR LF [line-end]\n", ""},
        {"a file that cannot be read", {good, directory.file("missing.rsp")}, 2, "",
         "qv7resp-check: error: " + directory.file("missing.rsp") + ": No such file or directory\n"},
        {"a file with an error and one that cannot be read", {bad, directory.file("missing.rsp")}, 2,
         bad + ":9:13: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]\n",
         "qv7resp-check: error: " + directory.file("missing.rsp") + ": No such file or directory\n"},
        {"a limit of problems", {"--max-problems=1", bad, bad}, 1,
         bad + ":9:13: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]\n" + bad +
             ":9:1: error: too many problems: the check stopped after 1 (--max-problems=N sets the limit, 0 lifts it) [too-many-problems]\n" + bad +
             ":9:13: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]\n" + bad +
             ":9:1: error: too many problems: the check stopped after 1 (--max-problems=N sets the limit, 0 lifts it) [too-many-problems]\n",
         ""},
        {"a limit that is no number", {"--max-problems=many", good}, 2, "", "qv7resp-check: invalid --max-problems \"many\""},
        {"an unknown option", {"--colour", good}, 2, "", "qv7resp-check: unknown option \"--colour\"; did you mean \"--color\"?\n"},
        {"a code page it does not know", {"--code-page=1252", good}, 2, "", "qv7resp-check: invalid --code-page \"1252\""},
        {"no file", {}, 2, "", "qv7resp-check: no file to check\n"},
        {"JSON", {"--format=json", bad}, 1,
         "{\n  \"problems\": [\n    {\n      \"column\": 13,\n      \"file\": \"" + bad +
             "\",\n      \"keyword\": \"DIAGLEVEL\",\n      \"line\": 9,\n      \"message\": \"the value \\\"9\\\" of DIAGLEVEL is out of its range 0 - 4\",\n"
             "      \"rule\": \"value-range\",\n"
             "      \"severity\": \"error\"\n    }\n  ],\n  \"unreadable\": []\n}\n",
         ""},
        {"JSON with a file that cannot be read", {"--format=json", directory.file("missing.rsp")}, 2,
         "{\n  \"problems\": [],\n  \"unreadable\": [\n    {\n      \"file\": \"" + directory.file("missing.rsp") +
             "\",\n      \"reason\": \"No such file or directory\"\n    }\n  ]\n}\n",
         "qv7resp-check: error: "},
    };
    for (const RunCase& c : cases) {
        std::vector<std::string> argv = {QV7RESP_CHECK};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const ChildResult result = RunChild(argv, {});
        EXPECT_TRUE(result.exited) << c.name;
        EXPECT_EQ(result.exitStatus, c.status) << c.name << ": " << result.standardError;
        EXPECT_EQ(result.standardOutput, c.output) << c.name;
        // A prefix comparison, so a usage message may go on after the part given here; an empty
        // errorStart compares nothing.
        EXPECT_EQ(result.standardError.substr(0, c.errorStart.size()), c.errorStart) << c.name;
    }
}

}  // namespace

namespace {

// The cases add the rule list, then " -- " and a reason. The comment starts at column 1, which is
// where findings about the exception itself are placed.
const std::string kException = "* qv7resp-check: ignore ";

// An exception holds for the next line that is neither a comment nor empty, and only for the rules
// it names. One that is malformed gives a bad-ignore warning of its own.
TEST(Checker, ReasonedExceptionsSilenceTheirRulesOnTheNextAssignment)
{
    const std::vector<FileCase> cases = {
        {"a reasoned exception, comments and empty lines between",
         Harbor({kException + "value-range -- the lab needs full traces", "* a note", "", "DIAGLEVEL = 9"}), {}},
        {"rules the checker finds at the end of the file",
         Harbor({"MAXAGENTS = 100", kException + "value-range,wrong-edition -- checked with the vendor", "DFT_ACCOUNT_STR = X",
                 kException + "value-range -- tested", "MAXCAGENTS = 150"}),
         {}},
        {"only the rules named",
         Harbor({kException + "unknown-keyword -- not this one", "DIAGLEVEL = 9"}),
         {"10:13: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]"}},
        {"only the next assignment", Harbor({kException + "value-range -- one", "DIAGLEVEL = 9", "AGENT_STACK_SZ = 1"}),
         {"11:18: error: the value \"1\" of AGENT_STACK_SZ is out of its range 8 - 1000 [value-range]"}},
        {"no reason: a warning, and nothing silenced", Harbor({kException + "value-range", "DIAGLEVEL = 9"}),
         {"9:1: warning: the exception gives no reason, and so silences nothing; write '* qv7resp-check: ignore RULE[,RULE] -- REASON' [bad-ignore]",
          "10:13: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]"}},
        {"an empty reason", Harbor({kException + "value-range --  ", "DIAGLEVEL = 9"}),
         {"9:1: warning: the exception gives no reason, and so silences nothing; write '* qv7resp-check: ignore RULE[,RULE] -- REASON' [bad-ignore]",
          "10:13: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]"}},
        {"an unknown rule beside a known one", Harbor({kException + "valu-range, value-range -- typo", "DIAGLEVEL = 9"}),
         {"9:1: warning: the exception names no rule \"valu-range\"; qv7resp-check --list-rules lists them [bad-ignore]"}},
        {"no 'ignore'", Harbor({"* qv7resp-check: skip value-range -- why", "DIAGLEVEL = 9"}),
         {"9:1: warning: an exception comment must say 'ignore'; write '* qv7resp-check: ignore RULE[,RULE] -- REASON' [bad-ignore]",
          "10:13: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]"}},
        {"nothing after it", Harbor({"DIAGLEVEL = 1", kException + "value-range -- for what?"}),
         {"10:1: warning: the exception is followed by no assignment line to apply to [bad-ignore]"}},
        {"the next line, even when it is no assignment",
         Harbor({kException + "value-range -- the line below", "DIAGLEVEL = 3\x01", "AGENT_STACK_SZ = 1"}),
         {"10:14: error: the control character 0x01 is not text [not-text]",
          "11:18: error: the value \"1\" of AGENT_STACK_SZ is out of its range 8 - 1000 [value-range]"}},
        {"a rule of the line's bytes", Harbor({kException + "not-text -- a tab the installer takes", "DIAGPATH = C:\x01"}), {}},
        {"no rule named", Harbor({kException + ",, -- why", "DIAGLEVEL = 1", "* qv7resp-check: ignore"}),
         {"9:1: warning: the exception names no rule; write '* qv7resp-check: ignore RULE[,RULE] -- REASON' [bad-ignore]",
          "11:1: warning: the exception names no rule; write '* qv7resp-check: ignore RULE[,RULE] -- REASON' [bad-ignore]",
          "11:1: warning: the exception is followed by no assignment line to apply to [bad-ignore]"}},
    };
    ExpectCases(cases);
}

// A file in which every column and report form has something to show: a name that needs
// escaping, a message with '%', and a problem after double-byte text, whose column counts bytes
// in text and characters where code-scanning services read it.
class PipelineReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(path, std::ios::binary) << Harbor({"NNAME = \x82\xa0\x82\xa2\x01", "DIAGLEVEL = 9", "A%B = 1",
                                                         kException + "value-range -- traced on purpose", "AGENT_STACK_SZ = 1"});
    }

    // Puts the program first and the code page and path last, so callers give only the options
    // under test. It expects a normal exit but leaves the status to the caller.
    ChildResult check(std::vector<std::string> arguments, ChildOptions options = {}) const
    {
        arguments.insert(arguments.begin(), QV7RESP_CHECK);
        arguments.insert(arguments.end(), {"--code-page=932", path});
        const ChildResult result = RunChild(arguments, options);
        EXPECT_TRUE(result.exited);
        return result;
    }

    // Declared before `path`, whose initialiser asks it for a file name; members are initialised
    // in the order they are declared.
    TemporaryDirectory directory;
    // The space, comma, colon and percent sign each need escaping in at least one of the report
    // formats.
    const std::string path = directory.file("site 1,a:b%.rsp");
};

// The same three problems go into a pipe and onto a terminal: the pipe gets one line for each, the
// terminal also the source line, a caret and a count.
TEST_F(PipelineReports, TextIsOneLinePerProblemUnlessATerminalShowsIt)
{
    const std::string redirected = path + ":9:13: error: the control character 0x01 is not text [not-text]\n" +
                                   path + ":10:13: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]\n" + path +
                                   ":11:1: error: unknown keyword \"A%B\" [unknown-keyword]\n";
    // Output into a pipe is plain by default, so asking for no colour changes nothing.
    EXPECT_EQ(check({}).standardOutput, redirected);
    EXPECT_EQ(check({"--color=never"}).standardOutput, redirected);

    ChildOptions terminal;
    terminal.outputOnTerminal = true;
    // TERM is set and NO_COLOR removed so that the environment the tests are run in cannot decide
    // whether colour is used.
    terminal.set = {{"TERM", "xterm"}};
    terminal.unset = {"NO_COLOR"};
    const std::string shown = check({"--color=never"}, terminal).standardOutput;
    // The control character shows as '?'; the caret stands under it, past two double-width characters.
    EXPECT_EQ(shown, path + ":9:13: error: the control character 0x01 is not text [not-text]\n"
                     "     9 | NNAME = \xe3\x81\x82\xe3\x81\x84?\n"
                     "       |             ^\n" +
                         path + ":10:13: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]\n"
                                "    10 | DIAGLEVEL = 9\n"
                                "       |             ^\n" +
                         path + ":11:1: error: unknown keyword \"A%B\" [unknown-keyword]\n"
                                "    11 | A%B = 1\n"
                                "       | ^\n"
                                "3 errors\n");

    // Colour: on a terminal by default, never with NO_COLOR, always when asked even into a pipe.
    const auto colored = [](const std::string& output) { return output.find("\033[1;31merror:") != std::string::npos; };
    EXPECT_TRUE(colored(check({}, terminal).standardOutput));
    ChildOptions noColor = terminal;
    noColor.set.emplace_back("NO_COLOR", "1");
    EXPECT_FALSE(colored(check({}, noColor).standardOutput));
    EXPECT_TRUE(colored(check({"--color=always"}).standardOutput));
    // An unknown colour mode is a usage error, status 2, not the 1 of a file with problems.
    EXPECT_EQ(check({"--color=sometimes"}).exitStatus, 2);
}

// Workflow commands separate their properties with commas and colons and mark escapes with a
// percent sign, so those three characters in a path have to be encoded.
TEST_F(PipelineReports, GithubWorkflowCommandsAreEscaped)
{
    // Comma, colon and percent sign become %2C, %3A and %25, and the space stays. In the message
    // the percent sign is encoded too, hence A%25B.
    const std::string file = "file=" + directory.path() + "/site 1%2Ca%3Ab%25.rsp";
    const ChildResult result = check({"--format=github"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput,
              "::error " + file + ",line=9,col=11,title=not-text::the control character 0x01 is not text\n"
              "::error " + file + ",line=10,col=13,title=value-range::the value \"9\" of DIAGLEVEL is out of its range 0 - 4\n"
              "::error " + file + ",line=11,col=1,title=unknown-keyword::unknown keyword \"A%25B\"\n");
}

TEST_F(PipelineReports, SarifIsAValidLogWithEveryRuleAndResult)
{
    const ChildResult result = check({"--format=sarif", "--no-inline-ignore"});
    EXPECT_EQ(result.exitStatus, 1);
    const std::string log = directory.file("log.sarif");
    std::ofstream(log) << result.standardOutput;
    // Validated by the schema, kept beside this test, as code-scanning services validate it.
    const ChildResult validated = RunChild({"/usr/bin/python3", "-c",
                                            "import json, sys, jsonschema\n"
                                            "schema = json.load(open(sys.argv[1]))\n"
                                            "log = json.load(open(sys.argv[2]))\n"
                                            "jsonschema.validate(log, schema, format_checker=jsonschema.FormatChecker())\n"
                                            "run = log['runs'][0]\n"
                                            "rules = [rule['id'] for rule in run['tool']['driver']['rules']]\n"
                                            "for r in run['results']:\n"
                                            "    assert rules[r['ruleIndex']] == r['ruleId']\n"
                                            "    l = r['locations'][0]['physicalLocation']\n"
                                            "    print(r['ruleId'], l['region']['startLine'], l['region'].get('startColumn'), l['artifactLocation']['uri'])\n",
                                            SARIF_SCHEMA, log},
                                           {});
    // The script stops with an error on a schema violation or when a ruleIndex does not lead to
    // the rule of the same ruleId, so status 0 stands for both checks.
    EXPECT_EQ(validated.exitStatus, 0) << validated.standardError;
    // SARIF gives locations as URIs, so here the space is encoded too, as %20, unlike in the
    // GitHub report.
    const std::string uri = directory.path() + "/site%201%2Ca%3Ab%25.rsp";
    EXPECT_EQ(validated.standardOutput, "not-text 9 11 " + uri + "\nvalue-range 10 13 " + uri + "\nunknown-keyword 11 1 " + uri +
                                            "\nvalue-range 13 18 " + uri + "\n");
}

// CheckRules() is the one source: each rule in it must have its line in --list-rules and its entry
// in the manual, so a rule added in code alone fails here.
TEST(Checker, EveryRuleIsListedAndInTheManual)
{
    const ChildResult listed = RunChild({QV7RESP_CHECK, "--list-rules"}, {});
    EXPECT_EQ(listed.exitStatus, 0);
    std::ifstream manualFile(QV7RESP_CHECK_MANUAL);
    const std::string manual((std::istreambuf_iterator<char>(manualFile)), std::istreambuf_iterator<char>());
    // Stops early when the manual could not be read; otherwise every rule would be reported as not
    // in it.
    ASSERT_FALSE(manual.empty());
    std::size_t rules = 0;
    for (const CheckRuleText& rule : CheckRules()) {
        ++rules;
        // The whole line is looked for, with name, description and example parted by tabs, so a
        // change to that layout fails as well.
        EXPECT_NE(listed.standardOutput.find(std::string(rule.name) + "\t" + rule.description + "\t" + rule.example + "\n"), std::string::npos)
            << rule.name;
        // The manual writes a hyphen as \-.
        std::string inManual;
        for (const char* c = rule.name; *c != '\0'; ++c)
            inManual += *c == '-' ? std::string("\\-") : std::string(1, *c);
        EXPECT_NE(manual.find(".B " + inManual + "\n"), std::string::npos) << rule.name << " is not in the manual";
    }
    // As many lines as rules: with each rule found above, this leaves no room for a heading or an
    // extra line.
    EXPECT_EQ(std::count(listed.standardOutput.begin(), listed.standardOutput.end(), '\n'), static_cast<long>(rules));
}

// The warning depends on two things together: a mode that lets group or others read, and a value
// that is not empty.
TEST(Checker, ASecretInAFileOthersMayReadIsWarnedOf)
{
    TemporaryDirectory directory;
    const std::string warning = "9:1: warning: ZARO_PASSWORD holds a secret, and group or others may read the file; make it its owner's alone: chmod 600 [secret-readable]\n";
    // `expected` begins at the line number; the path is put before it when it is compared.
    struct ModeCase {
        const char* name;
        mode_t mode;
        std::vector<std::string> lines;
        std::string expected;
    };
    const ModeCase cases[] = {
        {"readable by others", 0644, {"ZARO_PASSWORD = s3cret"}, warning},
        {"readable by the group", 0640, {"ZARO_PASSWORD = s3cret"}, warning},
        {"its owner's alone", 0600, {"ZARO_PASSWORD = s3cret"}, ""},
        {"no secret in it", 0644, {"ZARO_PASSWORD = "}, ""},
        {"a reasoned exception", 0644, {kException + "secret-readable -- a throw-away test machine", "ZARO_PASSWORD = s3cret"}, ""},
    };
    // On a terminal the line at fault is shown, the secret hidden in it.
    const std::string shownPath = directory.file("shown.rsp");
    std::ofstream(shownPath, std::ios::binary) << Harbor({"ZARO_PASSWORD = Hunter2Secret"});
    // The mode is set after writing because a new file's mode depends on the umask of the test
    // run.
    ASSERT_EQ(chmod(shownPath.c_str(), 0644), 0);
    ChildOptions terminal;
    terminal.outputOnTerminal = true;
    const std::string shown = RunChild({QV7RESP_CHECK, "--color=never", shownPath}, terminal).standardOutput;
    // Eight asterisks stand for a secret of 13 characters, so its length is not shown either.
    EXPECT_NE(shown.find("     9 | ZARO_PASSWORD = ********\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Hunter2Secret"), std::string::npos) << shown;

    for (const ModeCase& c : cases) {
        const std::string path = directory.file("secret.rsp");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << Harbor(c.lines);
        // The cases reuse one path, and rewriting a file keeps its mode, so the mode has to be set
        // anew each time.
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        const ChildResult result = RunChild({QV7RESP_CHECK, path}, {});
        EXPECT_EQ(result.standardOutput, c.expected.empty() ? "" : path + ":" + c.expected) << c.name;
        // It is a warning, so even the files that get it leave the status at 0.
        EXPECT_EQ(result.exitStatus, 0) << c.name;
    }
    // The warning does not wait for the line to be valid text.
    const std::string path = directory.file("not-text.rsp");
    // The password starts at column 17 and has six letters, which puts the control byte at 23. The
    // secret warning is at column 1 and so comes first.
    std::ofstream(path, std::ios::binary) << Harbor({"ZARO_PASSWORD = s3cret\x01"});
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(RunChild({QV7RESP_CHECK, path}, {}).standardOutput,
              path + ":" + warning + path + ":9:23: error: the control character 0x01 is not text [not-text]\n");
}

// A password is never shown, whatever is wrong with its line: no '=', a byte that is no text, a
// misspelt name, a value too long for its range; on a terminal and in every format.
TEST(Checker, APasswordIsShownInNoReportWhateverIsWrongWithItsLine)
{
    TemporaryDirectory directory;
    const std::string password = "Pw-7hunter2-Q";
    const std::string path = directory.file("secrets.rsp");
    std::ofstream(path, std::ios::binary) << Harbor({"ZARO_PASSWORD " + password, "ZARO_PASSWORD = " + password + "\x01",
                                                     "ZARO_PASSWRD = " + password, "zaro_password: " + password,
                                                     "ZARO_PASSWORD = " + std::string(65, 'x') + password});
    ChildOptions terminal;
    terminal.outputOnTerminal = true;
    const ChildResult shown = RunChild({QV7RESP_CHECK, "--color=never", path}, terminal);
    EXPECT_EQ(shown.exitStatus, 1);
    // The line has no equals sign, so what follows the keyword is hidden on the strength of the
    // keyword alone.
    EXPECT_NE(shown.standardOutput.find("     9 | ZARO_PASSWORD ********\n"), std::string::npos) << shown.standardOutput;
    // The name is misspelt by one letter and still counts as near enough for its value to be
    // hidden.
    EXPECT_NE(shown.standardOutput.find("    11 | ZARO_PASSWRD = ********\n"), std::string::npos) << shown.standardOutput;
    // Searched for in the whole output, messages as well as source lines, since a message about a
    // bad value usually quotes it.
    EXPECT_EQ(shown.standardOutput.find(password), std::string::npos) << shown.standardOutput;
    for (const char* format : {"text", "json", "sarif", "github"}) {
        const ChildResult result = RunChild({QV7RESP_CHECK, std::string("--format=") + format, path}, {});
        EXPECT_EQ(result.exitStatus, 1) << format;
        EXPECT_EQ(result.standardOutput.find(password), std::string::npos) << format << "\n" << result.standardOutput;
        // The x's are part of the last line's value, so showing only the start of that value would
        // fail here.
        EXPECT_EQ(result.standardOutput.find(std::string(65, 'x')), std::string::npos) << format;
    }
}

}  // namespace

namespace {

// A report that meets the file-size limit is a failed write, said as such, not the end of the
// program by a signal.
TEST(Checker, AReportPastTheFileSizeLimitIsAnError)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("bad.rsp");
    // Fifty faulty lines make a report well past the 1024 bytes allowed below.
    std::ofstream(path, std::ios::binary) << Harbor(std::vector<std::string>(50, "DIAGLEVEL = 9"));
    ChildOptions limited;
    limited.fileSizeLimit = 1024;
    // The shell sends the report to a regular file, because a file-size limit does not act on the
    // pipe RunChild reads from. With exec the checker takes the shell's place, so the exit status
    // or signal seen is its own.
    const ChildResult result = RunChild({"/bin/sh", "-c", "exec '" + std::string(QV7RESP_CHECK) + "' '" + path + "' >'" +
                                                              directory.file("report.txt") + "'"},
                                        limited);
    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
    // The file has errors, which would give 1, but a report that could not be written counts for
    // more.
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.standardError, "qv7resp-check: error: standard output: File too large\n");
}

}  // namespace

namespace {

// Adds nothing but the program's name, unlike PipelineReports::check, so the settings tests decide
// on code page, configuration and files themselves.
ChildResult RunCheck(const std::vector<std::string>& arguments, ChildOptions options = {})
{
    std::vector<std::string> argv = {QV7RESP_CHECK};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunChild(argv, options);
}

}  // namespace

// Rules turned off or given another severity, by the command line and by the configuration file
// nearest above a file, the command line going over the file.
TEST(CheckerSettings, TurnRulesOffAndChangeTheirSeverity)
{
    // Two copies of one faulty file are used: `bad` lies a folder below the configuration,
    // `badHere` beside the configured folder, where that configuration does not reach.
    TemporaryDirectory directory;
    const std::string configured = directory.file("configured");
    const std::string below = configured + "/below";
    ASSERT_EQ(mkdir(configured.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(below.c_str(), 0755), 0);
    // One file with what the reader must accept: a comment, an empty line, a CR LF line end among
    // LF ones, and a key and a rule name in other letter case.
    std::ofstream(configured + "/.qv7resp-check") << "# the lab\n\nignore = value-range\r\nERROR = Line-End\nmax-problems = 5\n";
    const std::string bad = below + "/bad.rsp";
    const std::string warned = directory.file("warned.rsp");
    const std::string badHere = directory.file("bad.rsp");
    std::ofstream(bad, std::ios::binary) << Harbor({"DIAGLEVEL = 9"});
    std::ofstream(badHere, std::ios::binary) << Harbor({"DIAGLEVEL = 9"});
    std::ofstream(warned, std::ios::binary) << Harbor({"DIAGLEVEL = 1"}, "\n");
    const std::string outOfRange = ":9:13: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]\n";
    const std::string lineEnd = ":9:1: %s: the line ends with LF alone; a response file ends its lines with CR LF [line-end]\n";
    const auto lineEndAs = [&](const char* severity) {
        // Only the severity is filled in by snprintf, and 200 bytes hold the short text. The path
        // is added outside, so neither its length nor a percent sign in it matters.
        char text[200];
        std::snprintf(text, sizeof text, lineEnd.c_str(), severity);
        return warned + text;
    };

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string output;
        std::string errorStart;
    };
    // Options are taken in order and the last one for a rule counts: line-end made an error and
    // then a warning ends as a warning with status 0. Silencing the limit note is refused, as it
    // is not a rule to turn off.
    const Case cases[] = {
        {"a rule ignored", {"--ignore=value-range", badHere}, 0, "", ""},
        {"in any case, in a list", {"--ignore=Directory,VALUE-RANGE", badHere}, 0, "", ""},
        {"a rule made a warning", {"--warn=value-range", badHere}, 0, badHere + ":9:13: warning: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]\n", ""},
        {"a warning made an error", {"--error=line-end", warned}, 1, lineEndAs("error"), ""},
        {"the last word counts", {"--error=line-end", "--warn=line-end", warned}, 0, lineEndAs("warning"), ""},
        {"a misspelt rule", {"--ignore=value-rnage", badHere}, 2, "",
         "qv7resp-check: invalid rule list \"value-rnage\": no rule is named \"value-rnage\"; did you mean \"value-range\"?"},
        {"the limit is no rule", {"--ignore=too-many-problems", badHere}, 2, "", "qv7resp-check: invalid rule list"},
        {"the configuration file above", {bad}, 0, "", ""},
        {"the command line over it", {"--error=value-range", bad}, 1, bad + outOfRange, ""},
        {"no configuration", {"--no-config", bad}, 1, bad + outOfRange, ""},
        {"a configuration for its own folder only", {bad, badHere}, 1, badHere + outOfRange, ""},
    };
    for (const Case& c : cases) {
        const ChildResult result = RunCheck(c.arguments);
        EXPECT_EQ(result.exitStatus, c.status) << c.name << ": " << result.standardError;
        EXPECT_EQ(result.standardOutput, c.output) << c.name;
        EXPECT_EQ(result.standardError.substr(0, c.errorStart.size()), c.errorStart) << c.name;
    }
    // The line-end rule its file makes an error, and its limit, apply below it.
    std::ofstream(below + "/lf.rsp", std::ios::binary) << Harbor({"DIAGLEVEL = 1"}, "\n");
    // The configuration makes line-end an error, so a file with that warning alone now gives 1
    // instead of 0.
    EXPECT_EQ(RunCheck({below + "/lf.rsp"}).exitStatus, 1);
}

// A configuration file that is at fault, or that another user could have planted, checks nothing:
// it is reported where it is, and the files below it are not passed.
TEST(CheckerSettings, AFaultyOrForeignConfigurationIsReportedWhereItIs)
{
    // Content, mode and owner of one configuration file. The uid also serves as the gid when the
    // file is given away.
    struct Case {
        const char* name;
        std::string content;
        mode_t mode;
        uid_t owner;
        std::string error;  // after "PATH"
    };
    // A file of `size` bytes: a comment to pad it, then `last`.
    const auto ofSize = [](std::size_t size, const std::string& last) { return "#" + std::string(size - last.size() - 2, ' ') + "\n" + last; };
    const Case cases[] = {
        {"an unknown key", "ignore = line-end\nignroe = value-range\n", 0644, 0,
         ":2: error: unknown key \"ignroe\"; did you mean \"ignore\"?; the keys are ignore, warn, error, code-page, max-problems, unique, require, editions and limit KEYWORD\n"},
        {"no '='", "ignore value-range\n", 0644, 0, ":1: error: expected \"key = value\"\n"},
        {"a bad code page", "code-page = 1252\n", 0644, 0, ":1: error: invalid code-page \"1252\": use 437, 932, 936, 949 or 950\n"},
        {"the largest size is read to its last line", ofSize(65536, "code-page = 1252\n"), 0644, 0,
         ":2: error: invalid code-page \"1252\": use 437, 932, 936, 949 or 950\n"},
        {"a byte larger", ofSize(65537, "code-page = 1252\n"), 0644, 0, ": error: larger than 65536 bytes\n"},
        {"its group may write it", "ignore = value-range\n", 0664, 0, ": error: not used: it is root (uid 0)'s, of mode 0664, and only a file of your own or root's that no one else may write is used (make it so: chown, chmod go-w; or check without it: --no-config)\n"},
        {"others may write it", "ignore = value-range\n", 0666, 0, ": error: not used: it is root (uid 0)'s, of mode 0666, and only a file of your own or root's that no one else may write is used (make it so: chown, chmod go-w; or check without it: --no-config)\n"},
        {"another user's", "ignore = value-range\n", 0644, 65534, ": error: not used: it is nobody (uid 65534)'s, of mode 0644, and only a file of your own or root's that no one else may write is used (make it so: chown, chmod go-w; or check without it: --no-config)\n"},
        {"a user the system does not know", "ignore = value-range\n", 0644, 54321, ": error: not used: it is uid 54321's, of mode 0644, and only a file of your own or root's that no one else may write is used (make it so: chown, chmod go-w; or check without it: --no-config)\n"},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case, since the configuration of one may belong to a user who
        // is not the one running the test.
        TemporaryDirectory directory;
        const std::string configuration = directory.file(".qv7resp-check");
        std::ofstream(configuration) << c.content;
        ASSERT_EQ(chmod(configuration.c_str(), c.mode), 0);
        // Giving a file to another user takes root, and the expected texts name root as the owner
        // of the rest, so this test has to run as root.
        ASSERT_EQ(chown(configuration.c_str(), c.owner, c.owner), 0);
        const std::string bad = directory.file("bad.rsp");
        std::ofstream(bad, std::ios::binary) << Harbor({"DIAGLEVEL = 9"});
        const ChildResult result = RunCheck({bad});
        // Status 2 with an empty standard output: the faulty bad.rsp beside the configuration is
        // not checked at all, neither with the settings nor without them.
        EXPECT_EQ(result.exitStatus, 2) << c.name;
        EXPECT_EQ(result.standardOutput, "") << c.name;
        EXPECT_EQ(result.standardError, configuration + c.error) << c.name;
    }
}

// A folder's hidden folders (.git, a tool's) are passed over unless named; a folder with no response
// file in it or below it, a misspelt one in a pipeline, is a warning, which -W makes a failure.
TEST(CheckerFolders, HiddenFoldersArePassedOverAndAFolderWithoutResponseFilesIsAWarning)
{
    TemporaryDirectory directory;
    const std::string folder = directory.file("responses");
    // Parents stand before their children in the list because mkdir makes one level at a time.
    for (const std::string& sub : {folder, folder + "/.git", folder + "/.git/objects", folder + "/site", directory.file("empty")})
        ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    std::ofstream(folder + "/.git/objects/old.rsp", std::ios::binary) << Harbor({"DIAGLEVEL = 9"});
    // A hidden file in an ordinary folder. Its finding is expected below, so passing over applies
    // to folders whose names start with a dot and not to such files.
    std::ofstream(folder + "/site/.hidden.rsp", std::ios::binary) << Harbor({"DIAGLEVEL = 8"});
    std::ofstream(directory.file("empty/notes.txt")) << "no response file";

    // --no-config keeps a configuration file in some folder above the temporary one from changing
    // the result.
    const ChildResult below = RunCheck({"--no-config", folder});
    EXPECT_EQ(below.exitStatus, 1) << below.standardError;
    EXPECT_EQ(below.standardOutput,
              folder + "/site/.hidden.rsp:9:13: error: the value \"8\" of DIAGLEVEL is out of its range 0 - 4 [value-range]\n");
    const ChildResult named = RunCheck({"--no-config", folder + "/.git"});
    EXPECT_EQ(named.exitStatus, 1) << "a hidden folder named is looked into";

    const std::string warning = "qv7resp-check: warning: " + directory.file("empty") + ": no response file (*.rsp) in it or below it\n";
    const ChildResult empty = RunCheck({"--no-config", directory.file("empty")});
    EXPECT_EQ(empty.exitStatus, 0);
    EXPECT_EQ(empty.standardError, warning);
    // The text stays that of a warning; -W changes only the exit status, from 0 to 1.
    const ChildResult strict = RunCheck({"--no-config", "-W", directory.file("empty")});
    EXPECT_EQ(strict.exitStatus, 1);
    EXPECT_EQ(strict.standardError, warning);
}

// The code page a configuration names reads its files: a 932 directory whose second byte is a
// backslash is one folder in 932 and a broken path in 437.
TEST(CheckerSettings, AConfigurationNamesTheCodePageOfItsFiles)
{
    TemporaryDirectory directory;
    const std::string file = directory.file("tokyo.rsp");
    std::string text = Harbor({});
    // The nine bytes of C:\ROZAVA give way to the same path with a folder of two bytes, 0x95 0x5C,
    // in it. Read in 437, 0x5C is a backslash followed by another, which leaves an empty directory
    // name.
    text.replace(text.find("C:\\ROZAVA"), 9, "C:\\\x95\x5c\\ROZAVA");
    std::ofstream(file, std::ios::binary) << text;
    ChildOptions english;
    // The locale is fixed, so the code page used when none is named does not depend on the
    // machine.
    english.set = {{"LC_ALL", "C.UTF-8"}};
    EXPECT_EQ(RunCheck({file}, english).exitStatus, 1);
    std::ofstream(directory.file(".qv7resp-check")) << "code-page = 932\n";
    EXPECT_EQ(RunCheck({file}, english).exitStatus, 0);
    // A byte-order mark an editor put before the first key is no part of it.
    std::ofstream(directory.file(".qv7resp-check")) << "\xEF\xBB\xBF" << "code-page = 932\n";
    EXPECT_EQ(RunCheck({file}, english).exitStatus, 0) << RunCheck({file}, english).standardError;
    // 437 on the command line wins over the 932 of the file, and the directory is broken again.
    EXPECT_EQ(RunCheck({"--code-page=437", file}, english).exitStatus, 1) << "the command line over the file";
}

// A folder is every response file below it, in order, without following links out of it or round
// in a circle; a folder on the way that cannot be read is said, and the rest is checked.
TEST(CheckerFolders, CheckEveryResponseFileBelowAFolder)
{
    TemporaryDirectory directory;
    // The checker runs as another, ordinary user below, who must be able to enter this folder.
    ASSERT_EQ(chmod(directory.path().c_str(), 0755), 0);
    const std::string folder = directory.file("responses");
    for (const std::string& sub : {folder, folder + "/site b", folder + "/locked"})
        ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    std::ofstream(folder + "/a.RSP", std::ios::binary) << Harbor({"DIAGLEVEL = 1"});
    std::ofstream(folder + "/b.rsp", std::ios::binary) << Harbor({"DIAGLEVEL = 9"});
    std::ofstream(folder + "/site b/c.rsp", std::ios::binary) << Harbor({"DIAGLEVEL = 8"});
    // Holds an assignment out of range, so looking into files without the .rsp ending would show
    // in the output.
    std::ofstream(folder + "/notes.txt") << "DIAGLEVEL = 7\n";
    std::ofstream(directory.file("outside.rsp"), std::ios::binary) << Harbor({"DIAGLEVEL = 6"});
    // Leads to a file with a fault outside the folder; following the link would add a third
    // finding.
    ASSERT_EQ(symlink("../outside.rsp", (folder + "/link.rsp").c_str()), 0);
    // A link to its own folder, which would make a walk that follows links go on without end.
    ASSERT_EQ(symlink(".", (folder + "/loop").c_str()), 0);
    std::ofstream(folder + "/locked/d.rsp", std::ios::binary) << Harbor({"DIAGLEVEL = 5"});
    ASSERT_EQ(chmod((folder + "/locked").c_str(), 0), 0);

    ChildOptions ordinary;
    // Root may read a folder of mode 0, so only as an ordinary user does the checker meet
    // "Permission denied".
    ordinary.asOrdinaryUser = true;
    // The folder is given with a slash at its end, yet the paths reported have a single slash
    // after it.
    const ChildResult result = RunCheck({"--no-config", folder + "/"}, ordinary);
    // The unreadable folder sets the status to 2, while the findings of b.rsp and c.rsp are still
    // printed.
    EXPECT_EQ(result.exitStatus, 2) << result.standardError;
    EXPECT_EQ(result.standardOutput, folder + "/b.rsp:9:13: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]\n" +
                                         folder + "/site b/c.rsp:9:13: error: the value \"8\" of DIAGLEVEL is out of its range 0 - 4 [value-range]\n");
    EXPECT_EQ(result.standardError, "qv7resp-check: error: " + folder + "/locked: Permission denied\n");
    // Gives the folder its rights back, since a folder of mode 0 can be listed and emptied by root
    // alone.
    ASSERT_EQ(chmod((folder + "/locked").c_str(), 0755), 0);
}

TEST_F(PipelineReports, GitlabCodeQualityIssuesKeepTheirFingerprintsWhenLinesMove)
{
    // Runs the check anew at each call and parses its report, so it can be used before and after
    // the file is changed.
    const auto issues = [&] {
        const ChildResult result = check({"--format=gitlab"});
        EXPECT_EQ(result.exitStatus, 1);
        return nlohmann::json::parse(result.standardOutput);
    };
    const nlohmann::json before = issues();
    ASSERT_EQ(before.size(), 3u) << before.dump(1);
    std::set<std::string> fingerprints;
    for (const nlohmann::json& issue : before) {
        EXPECT_EQ(issue["type"], "issue");
        EXPECT_EQ(issue["location"]["path"], path);
        EXPECT_TRUE(issue["severity"] == "major" || issue["severity"] == "minor");
        EXPECT_FALSE(issue["description"].get<std::string>().empty());
        // A set drops equal values, so its size of 3 shows that no two fingerprints are the same.
        fingerprints.insert(issue["fingerprint"].get<std::string>());
    }
    EXPECT_EQ(fingerprints.size(), 3u) << "one fingerprint per problem";
    EXPECT_EQ(before[1]["check_name"], "value-range");
    EXPECT_EQ(before[1]["location"]["lines"]["begin"], 10);

    // A comment added at the top moves every line; the problems and their fingerprints stay.
    std::ifstream in(path, std::ios::binary);
    // Read in full before the next statement, which truncates the same file when it opens it.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(path, std::ios::binary) << "* moved\r\n" + text;
    const nlohmann::json after = issues();
    ASSERT_EQ(after.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The line has gone up by one and the fingerprint has not changed, so the line number
        // cannot be part of it; otherwise every issue below an edit would count as new.
        EXPECT_EQ(after[i]["fingerprint"], before[i]["fingerprint"]);
        EXPECT_EQ(after[i]["location"]["lines"]["begin"], before[i]["location"]["lines"]["begin"].get<int>() + 1);
    }
}

// The same problem twice in one file is two issues, each with its own fingerprint; a warning is a
// minor issue, an error a major one.
TEST_F(PipelineReports, GitlabCodeQualityTellsTheSameProblemTwiceApartAndGradesIt)
{
    const std::string twice = directory.file("twice.rsp");
    std::ofstream(twice, std::ios::binary) << Harbor({"A%B = 1", "A%B = 1"}, "\n");
    const ChildResult result = RunChild({QV7RESP_CHECK, "--format=gitlab", twice}, {});
    EXPECT_EQ(result.exitStatus, 1) << result.standardError;
    const nlohmann::json issues = nlohmann::json::parse(result.standardOutput);
    ASSERT_EQ(issues.size(), 3u) << issues.dump(1);
    std::vector<std::string> graded;
    for (const nlohmann::json& issue : issues)
        graded.push_back(std::to_string(issue["location"]["lines"]["begin"].get<int>()) + " " + issue["check_name"].get<std::string>() + " " +
                         issue["severity"].get<std::string>());
    EXPECT_EQ(graded, (std::vector<std::string>{"9 unknown-keyword major", "9 line-end minor", "10 unknown-keyword major"}));
    // The two issues agree in text and differ only in place, so something besides rule, path and
    // message has to go into the fingerprint.
    EXPECT_EQ(issues[0]["description"], issues[2]["description"]);
    EXPECT_NE(issues[0]["fingerprint"], issues[2]["fingerprint"]);
}

// The path a problem's history is kept by is the path from where the check runs, however the
// file was named: a report made with "./x/h.rsp" or the absolute path keeps every fingerprint.
TEST_F(PipelineReports, GitlabFingerprintsDoNotChangeWithTheSpellingOfThePath)
{
    ASSERT_EQ(mkdir(directory.file("x").c_str(), 0755), 0);
    std::ofstream(directory.file("x/h.rsp"), std::ios::binary) << Harbor({"DIAGLEVEL = 9"});
    std::vector<std::string> seen;
    for (const std::string& spelt : {std::string("x/h.rsp"), std::string("./x/h.rsp"), std::string("x//./h.rsp"), directory.file("x/h.rsp")}) {
        // The folder, the program and the spelling are passed as $1, $2 and $3, and "sh" fills $0,
        // so no path is read as shell text. As the shell changes folder first, the program's own
        // path must be absolute.
        const ChildResult result =
            RunChild({"/bin/sh", "-c", "cd \"$1\" && \"$2\" --format=gitlab \"$3\"", "sh", directory.path(), QV7RESP_CHECK, spelt}, {});
        const nlohmann::json issues = nlohmann::json::parse(result.standardOutput);
        ASSERT_EQ(issues.size(), 1u) << spelt;
        // The absolute spelling also comes out relative to the folder the check runs in, with "./"
        // and doubled slashes gone.
        EXPECT_EQ(issues[0]["location"]["path"], "x/h.rsp") << spelt;
        seen.push_back(issues[0]["fingerprint"].get<std::string>());
    }
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 1u);
}

// A file's name may hold any byte but '/' and NUL: every report stays whole and well formed with
// bytes that are no UTF-8, control bytes and line ends in it, one line a problem in text and
// GitHub reports, a document an XML parser takes in checkstyle.
TEST(PipelineReportNames, AFileNamedWithAnyBytesKeepsEveryReportWhole)
{
    TemporaryDirectory directory;
    // A line end, control bytes with an escape sequence, bytes that are not UTF-8, and a lone CR:
    // four files, each with one fault.
    const std::vector<std::string> names = {"line\nend.rsp", "control\x01\x1b[31m.rsp", "latin \xe9\xff\xfe.rsp", "cr\rhere.rsp"};
    for (const std::string& name : names)
        std::ofstream(directory.file(name), std::ios::binary) << Harbor({"DIAGLEVEL = 9"});
    const ChildResult text = RunChild({QV7RESP_CHECK, "--no-config", directory.path()}, {});
    // Four files with one finding each give four line ends; a fifth would come from the file name
    // written as it is.
    EXPECT_EQ(std::count(text.standardOutput.begin(), text.standardOutput.end(), '\n'), 4) << text.standardOutput;
    EXPECT_EQ(text.standardOutput.find('\x1b'), std::string::npos) << "a control byte reached the terminal";
    // The line end in the name is written as a backslash and an n, so the path stays on the line
    // of its finding.
    EXPECT_NE(text.standardOutput.find(directory.file("line\\nend.rsp:9:13: error: ")), std::string::npos) << text.standardOutput;
    const ChildResult github = RunChild({QV7RESP_CHECK, "--no-config", "--format=github", directory.path()}, {});
    EXPECT_EQ(std::count(github.standardOutput.begin(), github.standardOutput.end(), '\n'), 4) << github.standardOutput;

    const ChildResult checkstyle = RunChild({QV7RESP_CHECK, "--no-config", "--format=checkstyle", directory.path()}, {});
    const std::string report = directory.file("report.xml");
    std::ofstream(report, std::ios::binary) << checkstyle.standardOutput;
    // Prints the number of files and of problems, then whether a name still has its real line end.
    // XML parsers turn a raw line end in an attribute into a space, so True means it was written
    // as a character reference.
    const ChildResult parsed = RunChild({"/usr/bin/python3", "-c",
                                         "import sys, xml.etree.ElementTree as ET\n"
                                         "root = ET.parse(sys.argv[1]).getroot()\n"
                                         "print(len(root), sum(len(f) for f in root))\n"
                                         "print(any(f.get('name').endswith('line\\nend.rsp') for f in root))\n",
                                         report},
                                        {});
    EXPECT_EQ(parsed.standardOutput, "4 4\nTrue\n") << parsed.standardError << checkstyle.standardOutput;
}

TEST_F(PipelineReports, CheckstyleIsWellFormedXmlWithEveryProblem)
{
    // The ampersand and angle brackets would break the XML if they were not escaped.
    const std::string clean = directory.file("clean & <sound>.rsp");
    std::ofstream(clean, std::ios::binary) << Harbor({"DIAGLEVEL = 1"});
    // One file with problems, one without and one that does not exist, so all three kinds of file
    // entry appear in one report.
    const ChildResult result = RunChild({QV7RESP_CHECK, "--format=checkstyle", "--code-page=932", path, clean, directory.file("missing.rsp")}, {});
    EXPECT_EQ(result.exitStatus, 2);
    const std::string report = directory.file("report.xml");
    std::ofstream(report) << result.standardOutput;
    const ChildResult parsed = RunChild({"/usr/bin/python3", "-c",
                                         "import sys, xml.etree.ElementTree as ET\n"
                                         "root = ET.parse(sys.argv[1]).getroot()\n"
                                         "assert root.tag == 'checkstyle'\n"
                                         "for f in root:\n"
                                         "    print('file', f.get('name'))\n"
                                         "    for e in f:\n"
                                         "        print(e.get('line'), e.get('column'), e.get('severity'), e.get('source'), e.get('message'))\n",
                                         report},
                                        {});
    // Asserted because a report that does not parse prints nothing worth comparing; the report
    // itself is shown instead.
    ASSERT_EQ(parsed.exitStatus, 0) << parsed.standardError << result.standardOutput;
    EXPECT_EQ(parsed.standardOutput, "file " + path + "\n"
                                     "9 11 error qv7resp-check.not-text the control character 0x01 is not text\n"
                                     "10 13 error qv7resp-check.value-range the value \"9\" of DIAGLEVEL is out of its range 0 - 4\n"
                                     "11 1 error qv7resp-check.unknown-keyword unknown keyword \"A%B\"\n"
                                     "file " + clean + "\n"
                                     "file " + directory.file("missing.rsp") + "\n"
                                     "None None error qv7resp-check.unreadable No such file or directory\n");
}
