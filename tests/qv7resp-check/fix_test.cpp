// qv7resp-check --fix and --diff: what has one answer is mended, every other byte stays, and the
// diff is one patch(1) applies; a report can carry the same mends.
#include "child_process.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the checker as a child process on response files written into scratch directories, and
// compares its exit status, its output and the bytes left on disk with what is expected. The
// inputs start from the Solo example held here, with Replaced putting mistakes into it, so the
// line and column numbers expected below depend on that example's layout. Check turns the
// configuration off, for the tests of --fix, --diff and the mends in reports;
// CheckWithConfiguration leaves it on, for the rules that a .qv7resp-check file sets. Exit status
// 1 stands for problems or a diff to apply, 2 for a run refused or a fix not written.
const std::string kSolo = ReadFile(std::string(QV7RESP_SOURCE_DIR) + "/examples/solo.rsp");

// Text without `from` comes back unchanged, so a pattern that no longer matches the example gives
// an input without its mistake. `from` must not be empty: an empty one is found at every position
// and the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the text just put in, so `to` may contain `from`. The d.rsp of the
    // unique-keyword test needs this: its node line is replaced by a comment followed by the same
    // node line, which would otherwise be found again without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The checker run with `arguments`, the configuration beside the files read.
ChildResult CheckWithConfiguration(const std::vector<std::string>& arguments)
{
    // The code page is fixed so that the result does not hang on the machine's own. Without
    // --no-config, the .qv7resp-check a test writes into the directory takes effect.
    std::vector<std::string> argv = {QV7RESP_CHECK, "--code-page=437"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunChild(argv, {});
}

// The checker run with `arguments`, in the folder `folder` when one is given.
ChildResult Check(const std::vector<std::string>& arguments, ChildOptions options = {}, const std::string& folder = {})
{
    // With --no-config, no configuration file can add to or silence the findings these tests
    // compare exactly.
    std::vector<std::string> argv = {QV7RESP_CHECK, "--no-config", "--code-page=437"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (folder.empty())
        return RunChild(argv, options);
    // The shell takes the folder as $0 and the checker with its arguments as "$@", so names with
    // spaces pass through unsplit. With exec the checker takes the shell's place, and the exit
    // status seen is its own.
    std::string command = "cd \"$0\" && exec \"$@\"";
    argv.insert(argv.begin(), {"/bin/sh", "-c", command, folder});
    return RunChild(argv, options);
}

// The expected exit statuses are worked out from these fields: `fixed` equal to `mistaken` means
// an empty diff and status 0 from --diff, and an empty `left` means status 0 from --fix. The two
// are independent, since a file can have nothing to mend and still have a problem.
struct MistakeCase {
    const char* name;
    std::string mistaken;
    std::string fixed;  // what --fix makes of it
    std::string left;   // the problems left, as the text report names their rules
};

// A mended keyword gives or takes padding so that '=' stays in its column: "NNAMEE = " becomes
// "NNAME  = ", one space more, and MAXAGENT, one letter short, takes one of its 11 spaces to
// become MAXAGENTS with 10. Rows whose `fixed` repeats `mistaken` are the mistakes that must be
// left alone, such as DIAGLEVL, whose mend would give DIAGLEVEL a second time.
std::vector<MistakeCase> Mistakes()
{
    return {
        {"a misspelt keyword, its '=' kept in its column", Replaced(kSolo, "NNAME              = SOLO01", "NNAMEE = SOLO01"),
         Replaced(kSolo, "NNAME              = SOLO01", "NNAME  = SOLO01"), ""},
        {"a keyword one letter short, in the generator's layout", Replaced(kSolo, "MAXAGENTS          = 50", "MAXAGENT           = 50"), kSolo, ""},
        {"a header word and its option word, each misspelt: one mend shows the other",
         Replaced(kSolo, "OVERWRITE         = YES", "Overwrite = Yes"), Replaced(kSolo, "OVERWRITE         = YES", "OVERWRITE = YES"), ""},
        {"a COMP in small letters, beside the COMP lines", Replaced(kSolo, "COMP              = Manuals", "comp              = Manuals"), kSolo, ""},
        {"a tab before '=', which no mend of a word alone mends", Replaced(kSolo, "NNAME              = SOLO01", "NNAME\t= SOLO01"),
         Replaced(kSolo, "NNAME              = SOLO01", "NNAME\t= SOLO01"), "unknown-keyword"},
        {"a misspelt edition", Replaced(kSolo, "COMP              = Solo", "COMP              = Sollo"), kSolo, ""},
        {"a misspelt component, its trailing spaces kept", Replaced(kSolo, "COMP              = Manuals", "COMP = Manuls  "),
         Replaced(kSolo, "COMP              = Manuals", "COMP = Manuals  "), ""},
        {"an option word in another case", Replaced(kSolo, "CFGUPDATE         = AUTO", "CFGUPDATE=auto"),
         Replaced(kSolo, "CFGUPDATE         = AUTO", "CFGUPDATE=AUTO"), ""},
        {"a byte-order mark", "\xEF\xBB\xBF" + kSolo, kSolo, ""},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + kSolo, kSolo, ""},
        {"a byte-order mark alone", "\xEF\xBB\xBF", "", "no-edition missing-option missing-option missing-option"},
        {"a last line whose LF was lost", kSolo.substr(0, kSolo.size() - 1), kSolo, ""},
        {"LF line ends, and none at the end",
         [] {
             // Two faults in one input: every CR LF becomes LF, and then the last LF goes too. The
             // mend has to bring back both to equal the example.
             std::string lf = Replaced(kSolo, "\r\n", "\n");
             lf.pop_back();
             return lf;
         }(),
         kSolo, ""},
        {"a misspelt keyword whose name is given already", Replaced(kSolo, "*DIAGPATH          = char(215)", "DIAGLEVL = 1"),
         Replaced(kSolo, "*DIAGPATH          = char(215)", "DIAGLEVL = 1"), "unknown-keyword"},
        {"an out-of-range value, which has no one answer", Replaced(kSolo, "DIAGLEVEL          = 2", "DIAGLEVEL          = 9"),
         Replaced(kSolo, "DIAGLEVEL          = 2", "DIAGLEVEL          = 9"), "value-range"},
    };
}

// The rules the text report names, in order, joined by spaces.
std::string RulesIn(const std::string& report)
{
    // For a line ending in "x [value-range]", `open` is 1 and `close` is 14, so the 14 - 1 - 2 =
    // 11 characters from position 3 are the rule's name. Repeated rules are kept, so the result
    // also tells how many problems there are.
    std::string rules;
    for (std::size_t open = report.find(" ["); open != std::string::npos; open = report.find(" [", open + 1)) {
        // The bracket must be the last thing on its line; a "]" inside a message does not end the
        // name.
        const std::size_t close = report.find("]\n", open);
        if (close == std::string::npos)
            break;
        rules += (rules.empty() ? "" : " ") + report.substr(open + 2, close - open - 2);
    }
    return rules;
}

// Each row is tried in a fixed order: --diff first, while the file still has its mistake, then
// patch on a copy, then --fix on the file itself, and last --diff again. The copy and the file
// must end with the same bytes, which ties the two options to one set of mends.
TEST(CheckerFixes, FixMendsWhatHasOneAnswerAndTheDiffIsThePatchOfIt)
{
    for (const MistakeCase& c : Mistakes()) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        const std::string path = directory.file("answers.rsp");
        // The stream is a temporary, closed at the end of the statement, so all the bytes are on
        // disk before the checker starts.
        std::ofstream(path, std::ios::binary) << c.mistaken;

        const ChildResult diff = Check({"--diff", path});
        // The status tells whether there is something to mend, not whether there is a problem: the
        // DIAGLEVEL = 9 row gives 0 here, though --fix below ends with 1 for it.
        EXPECT_EQ(diff.exitStatus, c.fixed == c.mistaken ? 0 : 1) << diff.standardError;
        EXPECT_EQ(ReadFile(path), c.mistaken) << "--diff changes no file";
        // patch works on a second file, so that the --fix run below still finds the mistake in the
        // first.
        const std::string patched = directory.file("patched.rsp");
        std::ofstream(patched, std::ios::binary) << c.mistaken;
        const std::string patch = directory.file("fix.patch");
        std::ofstream(patch, std::ios::binary) << diff.standardOutput;
        // The file to patch is named outright here, so the names in the diff's header play no
        // part; the next test covers those.
        const ChildResult applied = RunChild({"/usr/bin/patch", "--quiet", patched, patch}, {});
        EXPECT_EQ(applied.exitStatus, 0) << applied.standardOutput << applied.standardError;
        EXPECT_EQ(ReadFile(patched), c.fixed) << "the diff, applied by patch";

        const ChildResult fixed = Check({"--fix", path});
        // --fix reports on the file as it is after mending, so only problems without a mend make
        // its status 1.
        EXPECT_EQ(fixed.exitStatus, c.left.empty() ? 0 : 1) << fixed.standardError;
        EXPECT_EQ(ReadFile(path), c.fixed);
        EXPECT_EQ(RulesIn(fixed.standardOutput), c.left) << fixed.standardOutput;

        // Checked for the rows with problems left as well: these must not turn up as a diff on a
        // second run.
        const ChildResult again = Check({"--diff", path});
        EXPECT_EQ(again.exitStatus, 0);
        EXPECT_EQ(again.standardOutput, "") << "a file fixed has nothing more to fix";
    }
}

// A file with another name keeps it: the mend is written over the file itself; a name with a space
// is one patch finds; a FIFO is no file to mend.
TEST(CheckerFixes, EveryNameOfTheFileShowsTheMendAndTheDiffFindsAnyName)
{
    // One file gets two names by a hard link. A writer that renamed a new file over one name would
    // leave the other with the old bytes, which the last checks on the pair would show.
    TemporaryDirectory directory;
    const std::string mistaken = Replaced(kSolo, "COMP              = Manuals", "COMP              = Manuls");
    const std::string path = directory.file("answers.rsp");
    const std::string other = directory.file("other name.rsp");
    std::ofstream(path, std::ios::binary) << mistaken;
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);

    // Run inside the directory with a relative name, so that the diff's header carries just "other
    // name.rsp", a path that holds in another folder too.
    const ChildResult diff = Check({"--diff", "other name.rsp"}, {}, directory.path());
    EXPECT_EQ(diff.exitStatus, 1);
    std::ofstream(directory.file("fix.patch"), std::ios::binary) << diff.standardOutput;
    // The copy has the same file name in a folder of its own, for patch to find by the header
    // alone.
    const std::string copy = directory.file("copy");
    ASSERT_EQ(mkdir(copy.c_str(), 0755), 0);
    std::ofstream(copy + "/other name.rsp", std::ios::binary) << mistaken;
    // No file is named to patch: -p0 takes the path in the header whole, so a name cut off at its
    // space would not be found and the status would not be 0.
    const ChildResult applied = RunChild({"/bin/sh", "-c", "cd \"$0\" && /usr/bin/patch --quiet -p0 < ../fix.patch", copy}, {});
    EXPECT_EQ(applied.exitStatus, 0) << applied.standardOutput << applied.standardError;
    EXPECT_EQ(ReadFile(copy + "/other name.rsp"), kSolo);

    EXPECT_EQ(Check({"--fix", other}).exitStatus, 0);
    EXPECT_EQ(ReadFile(path), kSolo) << "the other name shows the mend";
    struct stat one {}, two {};
    ASSERT_EQ(stat(path.c_str(), &one), 0);
    ASSERT_EQ(stat(other.c_str(), &two), 0);
    // Equal bytes alone could come from two separate files; the same inode number in one directory
    // shows that the link between the names is still there.
    EXPECT_EQ(one.st_ino, two.st_ino);

    // Opening a FIFO for reading normally waits for a writer, and there is none here, so the
    // checker has to look at the kind of file before it reads.
    const std::string fifo = directory.file("pipe.rsp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const ChildResult refused = Check({"--fix", fifo});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_NE(refused.standardError.find("not a regular file"), std::string::npos) << refused.standardError;
}

// A fix is made through the safe writer, and is reported when it cannot be; standard input is no
// file to mend; the two options exclude each other.
TEST(CheckerFixes, AFixThatCannotBeWrittenIsAnErrorAndTheFileStaysAsItWas)
{
    TemporaryDirectory directory;
    // The modes let another user reach and read the file but neither write it nor make a new file
    // beside it, so a fix fails whether it writes in place or by renaming.
    const std::string folder = directory.file("shared");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(directory.path().c_str(), 0755), 0);
    const std::string path = folder + "/answers.rsp";
    const std::string mistaken = Replaced(kSolo, "NNAME              = SOLO01", "NNAMEE = SOLO01");
    std::ofstream(path, std::ios::binary) << mistaken;
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);

    ChildOptions ordinary;
    // Permissions do not bind root, for whom the fix would succeed, so the child runs as an
    // ordinary user.
    ordinary.asOrdinaryUser = true;
    const ChildResult refused = Check({"--fix", path}, ordinary);
    // Status 126 is taken to mean that the child could not change its user. The skip leaves the
    // test at once, so the option checks at its end do not run either.
    if (refused.exitStatus == 126)
        GTEST_SKIP() << "no process here can become an ordinary user";
    // The status is 2 and not the 1 that the unknown keyword alone would give: a failed write
    // outranks the problems found.
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_NE(refused.standardError.find(path + ": not fixed: "), std::string::npos) << refused.standardError;
    EXPECT_EQ(ReadFile(path), mistaken);
    EXPECT_EQ(RulesIn(refused.standardOutput), "unknown-keyword") << "what the file has is still said";

    EXPECT_EQ(Check({"--fix", "-"}).exitStatus, 2);
    EXPECT_EQ(Check({"--fix", "--diff", path}).exitStatus, 2);
}

// The mends a report carries are the ones --fix makes: JSON names each problem's suggestion, and
// SARIF results carry them as fixes, in a log the schema validates.
TEST(CheckerFixes, ReportsCarryTheSameMends)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("answers.rsp");
    // Two mistakes of different kinds, a component's value and a keyword, so that both a
    // replacement in the middle of a line and one at its start are seen.
    std::ofstream(path, std::ios::binary) << Replaced(Replaced(kSolo, "COMP              = Manuals", "COMP              = Manuls"),
                                                      "NNAME              = SOLO01", "NNAMEE = SOLO01");
    const ChildResult json = Check({"--format=json", path});
    // JSON gives the bare word; the padding that keeps '=' in its column appears only in the SARIF
    // replacement below.
    EXPECT_NE(json.standardOutput.find("\"suggestion\": \"Manuals\""), std::string::npos) << json.standardOutput;
    EXPECT_NE(json.standardOutput.find("\"suggestion\": \"NNAME\""), std::string::npos);

    const ChildResult sarif = Check({"--format=sarif", path});
    const std::string log = directory.file("log.sarif");
    std::ofstream(log) << sarif.standardOutput;
    // The script validates the log before it prints, so an invalid log ends in an exception and a
    // status other than 0. The format checker is passed because jsonschema does not check "format"
    // keywords without one.
    const ChildResult validated = RunChild({"/usr/bin/python3", "-c",
                                            "import json, sys, jsonschema\n"
                                            "schema = json.load(open(sys.argv[1]))\n"
                                            "log = json.load(open(sys.argv[2]))\n"
                                            "jsonschema.validate(log, schema, format_checker=jsonschema.FormatChecker())\n"
                                            "for r in log['runs'][0]['results']:\n"
                                            "    for f in r.get('fixes', []):\n"
                                            "        for c in f['artifactChanges']:\n"
                                            "            for p in c['replacements']:\n"
                                            "                d = p['deletedRegion']\n"
                                            "                print(r['ruleId'], d['startLine'], d['startColumn'], d['endColumn'], p['insertedContent']['text'])\n",
                                            SARIF_SCHEMA, log},
                                           {});
    EXPECT_EQ(validated.exitStatus, 0) << validated.standardError;
    // The end column is the one after the last character replaced: "Manuls" has 6 letters from
    // column 21, so it ends at 27. For the keyword, columns 1 to 8 cover the 7 characters "NNAMEE
    // ", and the text put in is 7 long as well, "NNAME" and two spaces.
    EXPECT_EQ(validated.standardOutput, "unknown-component 5 21 27 Manuals\nunknown-keyword 38 1 8 NNAME  \n");
}


// Two machines with one node name: a configuration's "unique = NNAME" makes the keyword one file's
// across every file checked together, the later file at fault with the earlier one's name and
// line; an exception lets a file share it; a keyword the catalogue lacks is the configuration's fault.
TEST(CheckerAcrossFiles, AUniqueKeywordIsOneFilesAcrossTheRun)
{
    TemporaryDirectory directory;
    const std::string node = "NNAME              = SOLO01";
    std::ofstream(directory.file(".qv7resp-check")) << "# the fleet\nunique = NNAME, ZARO_NODENAME\n";
    std::ofstream(directory.file("a.rsp"), std::ios::binary) << kSolo;
    std::ofstream(directory.file("b.rsp"), std::ios::binary) << kSolo;
    std::ofstream(directory.file("c.rsp"), std::ios::binary) << Replaced(kSolo, node, "NNAME              = SOLO02");
    // The comment put above the node line excepts it from the rule, with a reason after "--". The
    // exact comparison of the output below fails if d.rsp is reported all the same.
    std::ofstream(directory.file("d.rsp"), std::ios::binary)
        << Replaced(kSolo, node, "* qv7resp-check: ignore duplicate-value -- the spare of a.rsp\r\n" + node);
    // The order of the arguments decides who is at fault: a.rsp comes first and owns the name, so
    // b.rsp is reported. Column 22 is where the value begins, not the keyword.
    const ChildResult checked = CheckWithConfiguration({directory.file("a.rsp"), directory.file("b.rsp"), directory.file("c.rsp"), directory.file("d.rsp")});
    EXPECT_EQ(checked.exitStatus, 1);
    EXPECT_EQ(checked.standardOutput, directory.file("b.rsp") + ":38:22: error: NNAME \"SOLO01\" is the value " + directory.file("a.rsp") +
                                          " gives too, on line 38; unique = NNAME makes it one file's [duplicate-value]\n");
    // As a warning the same duplicate no longer makes the run fail.
    EXPECT_EQ(CheckWithConfiguration({"--warn=duplicate-value", directory.file("a.rsp"), directory.file("b.rsp")}).exitStatus, 0);
    EXPECT_EQ(CheckWithConfiguration({directory.file("a.rsp"), directory.file("c.rsp")}).exitStatus, 0);

    std::ofstream(directory.file(".qv7resp-check"), std::ios::trunc) << "unique = NNAM\n";
    const ChildResult misspelt = CheckWithConfiguration({directory.file("a.rsp")});
    EXPECT_EQ(misspelt.exitStatus, 2);
    EXPECT_NE(misspelt.standardError.find(".qv7resp-check:1: error: unknown keyword \"NNAM\"; did you mean \"NNAME\"?"), std::string::npos)
        << misspelt.standardError;
}


// What a site requires: "require = ..." in the configuration makes each keyword named one that
// every file of an edition that has it fills in; a keyword of no edition of the file is no fault.
TEST(CheckerSiteRules, ARequiredKeywordIsFilledInInEveryFileOfAnEditionThatHasIt)
{
    TemporaryDirectory directory;
    std::ofstream(directory.file(".qv7resp-check")) << "require = NNAME, DIAGPATH, SVCENAME\n";
    std::ofstream(directory.file("solo.rsp"), std::ios::binary) << kSolo;
    // The reverse of the example: NNAME is there but has no value, while DIAGPATH, which the
    // example has only in a line starting with '*', is given one.
    std::ofstream(directory.file("empty.rsp"), std::ios::binary)
        << Replaced(Replaced(kSolo, "NNAME              = SOLO01", "NNAME = "), "*DIAGPATH          = char(215)", "DIAGPATH = C:\\DIAG");
    const ChildResult solo = CheckWithConfiguration({directory.file("solo.rsp")});
    EXPECT_EQ(solo.exitStatus, 1);
    // A keyword that is absent has no line to point at, so the problem stands at 1:1. NNAME is
    // filled in and SVCENAME does not apply, which leaves DIAGPATH alone.
    EXPECT_EQ(solo.standardOutput, directory.file("solo.rsp") +
                                       ":1:1: error: DIAGPATH is not filled in, and the configuration requires it (require = DIAGPATH) [missing-required]\n")
        << "SVCENAME is none of Solo's";
    const ChildResult empty = CheckWithConfiguration({directory.file("empty.rsp")});
    EXPECT_NE(empty.standardOutput.find("NNAME is not filled in"), std::string::npos) << "an empty value is none: " << empty.standardOutput;
    EXPECT_EQ(empty.standardOutput.find("DIAGPATH"), std::string::npos);
    EXPECT_EQ(CheckWithConfiguration({"--ignore=missing-required", directory.file("solo.rsp")}).exitStatus, 0);
}


// The editions a site allows: "editions = ..." (short or long names) makes a file of any other
// edition at fault on its first COMP; a name the catalogue lacks is the configuration's fault.
TEST(CheckerSiteRules, AnEditionTheSiteDoesNotAllowIsAFault)
{
    TemporaryDirectory directory;
    // One name is short and one long; the message expected below gives both in their short form,
    // so the long one must have been matched to its edition.
    std::ofstream(directory.file(".qv7resp-check")) << "editions = Harbor, OXM Relay Hub for Korvo\n";
    std::ofstream(directory.file("solo.rsp"), std::ios::binary) << kSolo;
    const ChildResult solo = CheckWithConfiguration({directory.file("solo.rsp")});
    EXPECT_EQ(solo.exitStatus, 1);
    EXPECT_EQ(solo.standardOutput, directory.file("solo.rsp") +
                                       ":4:1: error: Solo is none of the editions the configuration allows (editions = Harbor, Relay Hub) [site-edition]\n");
    std::ofstream(directory.file(".qv7resp-check"), std::ios::trunc) << "editions = Solo\n";
    EXPECT_EQ(CheckWithConfiguration({directory.file("solo.rsp")}).exitStatus, 0);
    std::ofstream(directory.file(".qv7resp-check"), std::ios::trunc) << "editions = Sollo\n";
    const ChildResult misspelt = CheckWithConfiguration({directory.file("solo.rsp")});
    EXPECT_EQ(misspelt.exitStatus, 2);
    EXPECT_NE(misspelt.standardError.find("unknown edition \"Sollo\"; did you mean \"Solo\"?"), std::string::npos) << misspelt.standardError;
}


// A range a site narrows a keyword to: "limit DIAGLEVEL = 0 - 2" makes 3, which the catalogue
// takes, a fault of the site's rule; a limit wider than the catalogue's, or of a keyword whose
// value is no whole number, is the configuration's fault.
TEST(CheckerSiteRules, ALimitNarrowsAWholeNumbersRange)
{
    TemporaryDirectory directory;
    // With DIAGLEVEL = 2 and MAXAGENTS = 50 in the example, the first limit is broken, as 2 is
    // above 1, and the second is kept, as 50 lies between 10 and 100.
    std::ofstream(directory.file(".qv7resp-check")) << "limit DIAGLEVEL = 0 - 1\nlimit MAXAGENTS = 10 - 100\n";
    std::ofstream(directory.file("solo.rsp"), std::ios::binary) << kSolo;
    const ChildResult solo = CheckWithConfiguration({directory.file("solo.rsp")});
    EXPECT_EQ(solo.exitStatus, 1);
    EXPECT_EQ(solo.standardOutput, directory.file("solo.rsp") +
                                       ":26:22: error: the value \"2\" of DIAGLEVEL is out of the range the configuration allows (limit DIAGLEVEL = 0 - 1) [site-range]\n")
        << "MAXAGENTS = 50 is within its limit";
    // 9 is outside both the site's 0 - 1 and the catalogue's 0 - 4; one value must not be reported
    // under two rules.
    std::ofstream(directory.file("nine.rsp"), std::ios::binary) << Replaced(kSolo, "DIAGLEVEL          = 2", "DIAGLEVEL          = 9");
    const ChildResult nine = CheckWithConfiguration({directory.file("nine.rsp")});
    EXPECT_EQ(nine.standardOutput.find("site-range"), std::string::npos) << "out of the catalogue's range is value-range alone";
    // Each limit is written as the whole configuration, so each run meets one fault: too wide a
    // range, a keyword that takes no number, and a value that is no range.
    for (const auto& [limit, error] : std::vector<std::pair<std::string, std::string>>{
             {"limit DIAGLEVEL = 0 - 9", "limit DIAGLEVEL = 0 - 9 is wider than the catalogue's 0 - 4: a limit only narrows"},
             {"limit NNAME = 1 - 2", "limit NNAME: its value is no whole number"},
             {"limit DIAGLEVEL = two", "invalid limit DIAGLEVEL = \"two\": use LOW - HIGH"}}) {
        std::ofstream(directory.file(".qv7resp-check"), std::ios::trunc) << limit << "\n";
        const ChildResult refused = CheckWithConfiguration({directory.file("solo.rsp")});
        EXPECT_EQ(refused.exitStatus, 2) << limit;
        EXPECT_NE(refused.standardError.find(error), std::string::npos) << refused.standardError;
    }
}


using Finding = std::tuple<std::string, int, std::string>;  // file, line, rule

// Brings a report in any of the six formats to the same set of findings, so that one expected set
// serves them all. Three formats are read line by line with a pattern, the others as JSON.
std::set<Finding> FindingsOf(const std::string& format, const std::string& report)
{
    std::set<Finding> findings;
    if (format == "text" || format == "github" || format == "checkstyle") {
        const std::regex pattern = format == "text"     ? std::regex(R"(^(.+?):(\d+):\d+: \w+: .* \[([a-z-]+)\]$)")
                                   : format == "github" ? std::regex(R"(^::\w+ file=(.+?),line=(\d+),col=\d+,title=([a-z-]+)::)")
                                                        : std::regex(R"re(<error line="(\d+)" .*source="qv7resp-check\.([a-z-]+)")re");
        std::string file;
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            if (format == "checkstyle" && std::regex_search(line, match, std::regex(R"re(<file name="(.+?)")re")))
                file = match[1];
            else if (format == "checkstyle" && std::regex_search(line, match, pattern))
                findings.emplace(file, std::stoi(match[1]), match[2]);
            else if (format != "checkstyle" && std::regex_search(line, match, pattern))
                findings.emplace(match[1], std::stoi(match[2]), match[3]);
        }
        return findings;
    }
    // A report that is not JSON, or lacks a member asked for with at(), throws and so fails the
    // test instead of giving an empty set.
    const nlohmann::json parsed = nlohmann::json::parse(report);
    if (format == "json") {
        for (const nlohmann::json& problem : parsed.at("problems"))
            findings.emplace(problem.at("file"), problem.at("line"), problem.at("rule"));
    } else if (format == "sarif") {
        // Only the first run and each result's first location are read.
        for (const nlohmann::json& result : parsed.at("runs").at(0).at("results")) {
            const nlohmann::json& location = result.at("locations").at(0).at("physicalLocation");
            findings.emplace(location.at("artifactLocation").at("uri"), location.at("region").at("startLine"), result.at("ruleId"));
        }
    } else {
        // What is left is gitlab, whose report is an array at the top level; an unknown format
        // name would end up here too.
        for (const nlohmann::json& issue : parsed)
            findings.emplace(issue.at("location").at("path"), issue.at("location").at("lines").at("begin"), issue.at("check_name"));
    }
    return findings;
}

// The checks across files and the site's rules are rules like the others: every report format
// names each of them on its file and line, as the text report does.
TEST(CheckerSiteRules, EveryReportFormatCarriesTheRulesAcrossFilesAndTheSites)
{
    TemporaryDirectory directory;
    // One configuration breaks all four rules: the files are of edition Solo, lack DIAGPATH, have
    // DIAGLEVEL = 2 and share one node name.
    std::ofstream(directory.file(".qv7resp-check")) << "unique = NNAME\nrequire = DIAGPATH\nlimit DIAGLEVEL = 0 - 1\neditions = Harbor\n";
    std::ofstream(directory.file("a.rsp"), std::ios::binary) << kSolo;
    std::ofstream(directory.file("b.rsp"), std::ios::binary) << kSolo;
    std::set<Finding> expected;
    // Three findings for each file and the duplicate for b.rsp alone, since a.rsp is read first:
    // seven in all.
    for (const char* file : {"a.rsp", "b.rsp"})
        expected.insert({{file, 1, "missing-required"}, {file, 4, "site-edition"}, {file, 26, "site-range"}});
    expected.insert({"b.rsp", 38, "duplicate-value"});
    for (const std::string format : {"text", "json", "sarif", "github", "gitlab", "checkstyle"}) {
        // Run from inside the directory with relative names, so that every format gives the file
        // as plain "a.rsp" or "b.rsp". Check would not do here, as it turns the configuration off.
        const ChildResult checked = RunChild({"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", directory.path(), QV7RESP_CHECK, "--code-page=437",
                                              "--format=" + format, "a.rsp", "b.rsp"},
                                             {});
        EXPECT_EQ(checked.exitStatus, 1) << format << ": " << checked.standardError;
        EXPECT_EQ(FindingsOf(format, checked.standardOutput), expected) << format << ":\n" << checked.standardOutput;
    }
}

}  // namespace
