// qv7resp-make --values: a file for each row of a table, each the file one run of the program
// writes for that row's values, and nothing at all written when any row is wrong.
#include "child_process.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs qv7resp-make as a child process and judges it by exit status, standard error and the bytes
// of the files it leaves. The one-row run is the yardstick: a HostRow is turned into a line of
// CSV, an object of JSON and a command line, and the table's file must equal what the command line
// prints. The other tests feed tables, folders or limits that must fail, and check both the
// message and what is left in the folder. Tests share no state, since each works in a
// TemporaryDirectory of its own. A child ended by a signal fails the test in the common helper,
// which still returns the result to its caller.
ChildResult Make(const std::vector<std::string>& arguments, ChildOptions options = {})
{
    std::vector<std::string> argv = {QV7RESP_MAKE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildResult result = RunChild(argv, options);
    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
    return result;
}

// Binary mode keeps CR LF, NUL and code page bytes as given. The stream is a temporary, so it is
// flushed and closed at the end of the statement, before a child process can open the file.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Changes the first occurrence only. Text that is missing fails the test but comes back unchanged,
// because replace() would throw if it were given npos as the position.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A template laid out by hand: a value without the column layout and a comment of the site's, so
// that a row's file shows it is the template changed, not written again.
std::string WriteTemplate(const TemporaryDirectory& directory)
{
    const ChildResult made = Make({"-e", "Harbor", "-c", "Manuals", "-s", "DIAGLEVEL=1", "-s", "MAXAGENTS=100"});
    EXPECT_EQ(made.exitStatus, 0) << made.standardError;
    const std::string path = directory.file("template.rsp");
    // The inner call takes the padding out of the DIAGLEVEL line, then the outer one puts a
    // comment line in front of the first MAXAGENTS. Both edits depend on the exact layout the
    // program prints, so a change of its column width fails here first.
    WriteFile(path, Replaced(Replaced(made.standardOutput, "DIAGLEVEL          = 1", "DIAGLEVEL=1"), "MAXAGENTS", "* site default\r\nMAXAGENTS"));
    return path;
}

// The parent must exist already, since one level is created at a time. A folder that is there
// already is not an error.
std::string Folder(const TemporaryDirectory& directory, const std::string& name)
{
    const std::string folder = directory.file(name);
    std::filesystem::create_directory(folder);
    return folder;
}

// One row's values as the table gives them, and as the command line does.
struct HostRow {
    // An empty diagLevel, components or cfgUpdate means that the row leaves the template's choice
    // alone; output and nname are expected in every row.
    std::string output, nname, diagLevel, components, cfgUpdate;

    // Gives no output option, so the file goes to standard output, where the test can compare it.
    // Empty values add no option at all, which is the command line's way of saying what an empty
    // cell says.
    std::vector<std::string> arguments(const std::string& from) const
    {
        std::vector<std::string> arguments = {"--from", from, "-s", "NNAME=" + nname};
        if (!diagLevel.empty())
            arguments.insert(arguments.end(), {"-s", "DIAGLEVEL=" + diagLevel});
        // Splits at the commas, one -c for each name. "Manuals,Load Gauge" has 18 characters: the
        // first pass takes 0 to 7 and sets start to 8, the second finds no comma, takes the rest
        // and sets start to 19, which ends the loop. Without the test for empty, an empty list
        // would pass one -c with an empty name.
        for (std::size_t start = 0; !components.empty() && start <= components.size();) {
            // find() gives npos after the last comma, and min() brings that down to the length so
            // that start = comma + 1 does not wrap round to 0 and loop for ever.
            const std::size_t comma = std::min(components.find(',', start), components.size());
            arguments.insert(arguments.end(), {"-c", components.substr(start, comma - start)});
            start = comma + 1;
        }
        if (!cfgUpdate.empty())
            arguments.insert(arguments.end(), {"--cfgupdate", cfgUpdate});
        return arguments;
    }
};

// Only components are quoted, as they hold commas. Nothing is escaped, so a row's values must hold
// no quote, and the other fields no comma or line break either.
std::string CsvOf(const std::vector<HostRow>& rows)
{
    // A spreadsheet's export: a byte-order mark, CR LF, and quotes where a field needs them.
    std::string csv = "\xEF\xBB\xBFoutput,NNAME,DIAGLEVEL,components,cfgupdate\r\n";
    for (const HostRow& row : rows)
        csv += row.output + "," + row.nname + "," + row.diagLevel + ",\"" + row.components + "\"," + row.cfgUpdate + "\r\n";
    return csv;
}

// Says "no value" in three ways that must all keep the template's choice: null for DIAGLEVEL, an
// empty string for components, and a missing key for cfgupdate. A level that is given goes in as a
// bare number, not as a string. Values are not escaped, so they must hold no quote or backslash.
std::string JsonOf(const std::vector<HostRow>& rows)
{
    std::string json = "[\n";
    for (const HostRow& row : rows) {
        // The opening "[\n" is two characters, so a longer text means that a row is there already
        // and a comma is due.
        json += std::string(json.size() > 2 ? ",\n" : "") + "  {\"output\": \"" + row.output + "\", \"NNAME\": \"" + row.nname + "\"";
        json += row.diagLevel.empty() ? ", \"DIAGLEVEL\": null" : ", \"DIAGLEVEL\": " + row.diagLevel;
        json += ", \"components\": \"" + row.components + "\"";
        if (!row.cfgUpdate.empty())
            json += ", \"cfgupdate\": \"" + row.cfgUpdate + "\"";
        json += "}";
    }
    return json + "\n]\n";
}

// Every row's file, from CSV, from JSON and from standard input, equals the file one run writes
// with that row's values on its command line; an empty cell keeps the template's value.
TEST(MakeFromTable, EachRowGivesTheFileOneRunGivesForItsValues)
{
    TemporaryDirectory directory;
    const std::string from = WriteTemplate(directory);
    std::vector<HostRow> rows = {
        {"host1.rsp", "HOST1", "3", "Manuals,Load Gauge", "manual"},
        {"site-b/host2.rsp", "HOST2", "", "", ""},  // every choice the template's; a folder inside
    };
    // A fixed seed, and plain remainders instead of a library distribution, give the same rows on
    // every run and every standard library, so a failure can be repeated.
    std::mt19937 random(7);
    const char* components[] = {"Manuals", "Load Gauge", "Chart Studio", "Catalog Console", "Japanese Code Pages"};
    // Each component is in or out by one draw, so a row may name none of them, which is the empty
    // cell again.
    for (int i = 0; i < 30; ++i) {
        std::string names;
        for (const char* name : components) {
            if (random() % 2 != 0)
                names += (names.empty() ? "" : ",") + std::string(name);
        }
        // Levels run from 0 to 4, the whole range that the program accepts; "0" is not empty, so
        // it is still passed on. The braces fix the order of the draws from left to right, which
        // plain function arguments would not.
        rows.push_back({"n" + std::to_string(i) + ".rsp", "N" + std::to_string(random() % 100000), std::to_string(random() % 5), names,
                        random() % 3 == 0 ? "auto" : ""});
    }
    WriteFile(directory.file("hosts.csv"), CsvOf(rows));
    WriteFile(directory.file("hosts.json"), JsonOf(rows));
    struct Run {
        const char* table;
        const char* folder;
        bool standardInput;
    };
    for (const Run& run : {Run{"hosts.csv", "csv", false}, Run{"hosts.json", "json", false}, Run{"hosts.csv", "piped", true}}) {
        const std::string folder = Folder(directory, run.folder);
        // The second row's output lies in this folder, so it is made before the program runs.
        std::filesystem::create_directory(folder + "/site-b");
        const std::string table = directory.file(run.table);
        // After sh -c SCRIPT the next argument is $0, so the table is $0, the template $1 and the
        // folder $2. Passing the paths as arguments, not as part of the script, keeps the shell
        // from splitting them.
        const ChildResult made =
            run.standardInput
                ? RunChild({"/bin/sh", "-c", std::string(QV7RESP_MAKE) + " --from \"$1\" --values - -O \"$2\" < \"$0\"", table, from, folder}, {})
                : Make({"--from", from, "--values", table, "-O", folder});
        ASSERT_EQ(made.exitStatus, 0) << run.table << ": " << made.standardError;
        EXPECT_EQ(made.standardError, "") << run.table;
        // A separate run for each of the 32 rows, repeated for each of the three tables. A
        // difference in any one row names both the table and the output.
        for (const HostRow& row : rows) {
            const ChildResult one = Make(row.arguments(from));
            ASSERT_EQ(one.exitStatus, 0) << one.standardError;
            EXPECT_EQ(ReadFile(folder + "/" + row.output), one.standardOutput) << run.table << ": " << row.output;
        }
    }
    // The comparison above would also pass if both ways rewrote the template alike. This row sets
    // only NNAME, so the hand-made DIAGLEVEL line and the comment must still be there byte for
    // byte.
    const std::string kept = ReadFile(directory.file("csv/site-b/host2.rsp"));
    EXPECT_NE(kept.find("\nDIAGLEVEL=1\r\n"), std::string::npos) << "the template's lines stay as they were";
    EXPECT_NE(kept.find("\n* site default\r\nMAXAGENTS          = 100\r\n"), std::string::npos) << "the template's lines stay as they were";
}

// A table in the code page the files are written in (a spreadsheet's export on such a system) or
// in UTF-8 gives the file that the same text on the command line gives.
TEST(MakeFromTable, ATableInTheCodePageOrInUtf8GivesTheSameFile)
{
    TemporaryDirectory directory;
    // The byte 93 cannot begin a character in UTF-8, so this table is not valid UTF-8 and can only
    // be read by way of the code page.
    const std::string codePage = "output,directory\nj.rsp,C:\\\x93\xFA\x96\x7B\n";         // C:\ and two kanji in 932
    const std::string utf8 = "output,directory\nj.rsp,C:\\\xE6\x97\xA5\xE6\x9C\xAC\n";  // the same in UTF-8
    // The directory on the command line is written in UTF-8, and this locale tells the child so.
    // The table runs use the same locale, so the table's encoding is the only thing that differs.
    ChildOptions utf8Locale;
    utf8Locale.set = {{"LC_ALL", "C.UTF-8"}};
    const ChildResult one = Make({"-e", "Harbor", "--code-page", "932", "-d", "C:\\\xE6\x97\xA5\xE6\x9C\xAC"}, utf8Locale);
    ASSERT_EQ(one.exitStatus, 0) << one.standardError;
    // Pins the reference to the code page's bytes first; otherwise two files that were wrong in
    // the same way would pass as equal.
    ASSERT_NE(one.standardOutput.find("FILE              = C:\\\x93\xFA\x96\x7B\r\n"), std::string::npos);
    for (const std::string& table : {codePage, utf8}) {
        // A folder for each encoding, since the second run would otherwise meet the first one's
        // j.rsp and be refused without --force.
        const std::string folder = Folder(directory, table == utf8 ? "utf8" : "cp932");
        WriteFile(directory.file("t.csv"), table);
        const ChildResult made = Make({"-e", "Harbor", "--code-page", "932", "--values", directory.file("t.csv"), "-O", folder}, utf8Locale);
        EXPECT_EQ(made.exitStatus, 0) << made.standardError;
        EXPECT_EQ(ReadFile(folder + "/j.rsp"), one.standardOutput) << (table == utf8 ? "UTF-8" : "code page 932");
    }
}

// A problem in any row, the last included, is reported by table, line, row and column, and no file
// at all is written; what was in the folder stays.
TEST(MakeFromTable, AnyProblemInTheTableLeavesNoFile)
{
    // What is put in the output folder before the run, for the cases where the table itself is
    // well formed and the folder is the problem.
    enum class Planted { Nothing, LinkAtTheName, LinkOnTheWay, FileAtTheName, AFolderOthersMayWriteIn };
    struct BadTable {
        const char* name;
        const char* file;  // t.csv or t.json
        std::string table;
        // Begins with the table's bare name, which the check below turns into its full path. It
        // may stop short of the end of the line where the rest depends on the temporary path.
        std::string error;  // a line of standard error
        Planted planted = Planted::Nothing;
        std::vector<std::string> options = {};
    };
    const BadTable cases[] = {
        {"a value out of range in the last row", "t.csv", "output,DIAGLEVEL\na.rsp,2\nb.rsp,3\nc.rsp,9\n",
         "t.csv:4: error: row 3, column \"DIAGLEVEL\": the value \"9\" of DIAGLEVEL is out of its range 0 - 4"},
        {"a column that is no keyword", "t.csv", "output,NNAM\na.rsp,X\n",
         "t.csv:1: error: column \"NNAM\": no such column: neither a keyword nor a part of the choice; did you mean \"NNAME\"?"},
        {"a password in the table", "t.csv", "output,ZARO_PASSWORD\na.rsp,secret\n",
         "t.csv:1: error: column \"ZARO_PASSWORD\": a password has no place in a table, which all who read it read; give "
         "--set-file=ZARO_PASSWORD=PATH, with {COLUMN} in PATH for a file a row"},
        {"a component of another edition", "t.json", "[{\"output\": \"a.rsp\", \"edition\": \"Solo\", \"components\": [\"Japanese Code Pages\"]}]",
         "t.json:1: error: row 1, column \"components\": the component \"Japanese Code Pages\" is not offered by Solo; see --list components \"Solo\""},
        {"an unknown component", "t.csv", "output,components\na.rsp,\"Manuals,Nope\"\n",
         "t.csv:2: error: row 1, column \"components\": \"Nope\" is not a component of Harbor; see --list components \"Harbor\""},
        {"a name out of the folder", "t.csv", "output\nsub/../../a.rsp\n",
         "t.csv:2: error: row 1, column \"output\": the output \"sub/../../a.rsp\" has a \"..\" part; give a name within the folder without one"},
        {"an absolute name", "t.csv", "output\n/tmp/a.rsp\n",
         "t.csv:2: error: row 1, column \"output\": the output \"/tmp/a.rsp\" is an absolute path; give a name within the folder"},
        {"two rows, one output", "t.csv", "output\na.rsp\n./a.rsp\n", "t.csv:3: error: row 2, column \"output\": the output \"a.rsp\" is row 1's too"},
        {"a link at the name", "t.csv", "output\nlink.rsp\n",
         "t.csv:2: error: row 1, column \"output\": the output \"link.rsp\" is a link, which is not followed out of", Planted::LinkAtTheName},
        {"a link on the way", "t.csv", "output\nlinked/a.rsp\n",
         "t.csv:2: error: row 1, column \"output\": the folder \"linked\" of the output is a link, which is not followed out of", Planted::LinkOnTheWay},
        {"a file there, without --force", "t.csv", "output\nold.rsp\n",
         "t.csv:2: error: row 1, column \"output\": the output \"old.rsp\" exists; give --force to replace it", Planted::FileAtTheName},
        {"a quote left open", "t.csv", "output,NNAME\na.rsp,\"X\nb.rsp,Y\n", "t.csv:2: error: a quote opened in row 1 is never closed"},
        {"a row with a field too many", "t.csv", "output,NNAME\na.rsp,X\nb.rsp,Y,Z\n", "t.csv:3: error: row 2 has 3 fields, the header 2"},
        {"a quote inside a field", "t.csv", "output,NNAME\na.rsp,X\"Y\n",
         "t.csv:2: error: a quote inside a field that is not in quotes; put the field in quotes and double the quote"},
        {"JSON that is not an array", "t.json", "{\"output\": \"a.rsp\"}", "t.json:1: error: a table in JSON is an array of objects, one a row"},
        {"a JSON row that is no object", "t.json", "[{\"output\": \"a.rsp\"},\n 7]", "t.json:2: error: row 2 is not an object"},
        {"a header naming no keyword, and no row", "t.csv", "output,NNAM\n",
         "t.csv:1: error: column \"NNAM\": no such column: neither a keyword nor a part of the choice; did you mean \"NNAME\"?"},
        {"a NUL byte in a name", "t.csv", std::string("output\n\"a\0b\"\n", 14), "t.csv:2: error: row 1, column \"output\": the output holds a NUL byte"},
        {"bytes that are no text of the code page", "t.csv", "output,NNAME\na.rsp,\x81\n",
         "t.csv:2: error: a field of row 1 is neither UTF-8 nor text of code page 932", Planted::Nothing, {"--code-page=932"}},
        {"a folder inside one others may write in", "t.csv", "output\nsub/a.rsp\n",
         "t.csv:2: error: row 1, column \"output\": the output \"sub/a.rsp\" goes through \"sub\"", Planted::AFolderOthersMayWriteIn},
    };
    for (const BadTable& c : cases) {
        TemporaryDirectory directory;
        const std::string folder = Folder(directory, "out");
        const std::string outside = Folder(directory, "outside");
        // The target does not exist, so a program that followed the link would create it in the
        // outside folder, where the check below would find it.
        if (c.planted == Planted::LinkAtTheName)
            symlink((outside + "/target.rsp").c_str(), (folder + "/link.rsp").c_str());
        if (c.planted == Planted::LinkOnTheWay)
            symlink(outside.c_str(), (folder + "/linked").c_str());
        if (c.planted == Planted::FileAtTheName)
            WriteFile(folder + "/old.rsp", "kept");
        // The inner folder is made first, then its parent is opened to everyone with the sticky
        // bit set. chmod() sets the mode exactly, where a mode given at creation would be cut down
        // by the umask.
        if (c.planted == Planted::AFolderOthersMayWriteIn) {
            std::filesystem::create_directory(folder + "/sub");
            chmod(folder.c_str(), 01777);
        }
        // Taken after the planting, so that planted links and files count as what was there
        // before. The table is written beside this folder, not in it.
        const std::vector<std::string> before = FilesIn(folder);
        WriteFile(directory.file(c.file), c.table);

        std::vector<std::string> arguments = {"-e", "Harbor", "--values", directory.file(c.file), "-O", folder};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ChildResult made = Make(arguments);
        EXPECT_EQ(made.exitStatus, 1) << c.name;
        // Splits the expected text at its first colon: "t.csv" becomes the path in the temporary
        // directory, and ":4: error: ..." is put back behind it. The search is for a part of
        // standard error, because other lines may stand around it.
        EXPECT_NE(made.standardError.find(directory.file(c.error.substr(0, c.error.find(':'))) + c.error.substr(c.error.find(':'))),
                  std::string::npos)
            << c.name << ": " << made.standardError;
        EXPECT_NE(made.standardError.find(": no file is written\n"), std::string::npos) << c.name;
        EXPECT_EQ(FilesIn(folder), before) << c.name;
        EXPECT_EQ(FilesIn(outside), std::vector<std::string>{}) << c.name;
        // The list of names would be the same if the file had been overwritten, so its content is
        // checked too.
        if (c.planted == Planted::FileAtTheName) {
            EXPECT_EQ(ReadFile(folder + "/old.rsp"), "kept") << c.name;
        }
    }
}

// -O names a folder: an empty name (an unset variable) is a mistake of the command line, never the
// root; a file or nothing there is an output that cannot be written.
TEST(MakeFromTable, TheFolderIsAFolder)
{
    TemporaryDirectory directory;
    WriteFile(directory.file("t.csv"), "output\na.rsp\n");
    WriteFile(directory.file("file"), "");
    // Status 2 stands for a mistake of the command line or a file that cannot be read or written,
    // where a problem in the table gives 1.
    const ChildResult empty = Make({"-e", "Harbor", "--values", directory.file("t.csv"), "-O", ""});
    EXPECT_EQ(empty.exitStatus, 2);
    EXPECT_NE(empty.standardError.find("-O needs a folder"), std::string::npos) << empty.standardError;
    // The first path is a plain file and the second is never created, so neither can hold the
    // output.
    for (const std::string& folder : {directory.file("file"), directory.file("none")}) {
        const ChildResult made = Make({"-e", "Harbor", "--values", directory.file("t.csv"), "-O", folder});
        EXPECT_EQ(made.exitStatus, 2) << folder;
        EXPECT_NE(made.standardError.find(folder + ": "), std::string::npos) << made.standardError;
    }
    // An empty folder name joined to the row's output with a slash would give exactly this path.
    EXPECT_FALSE(std::filesystem::exists("/a.rsp"));
}

// Passwords come from a file for each row, {COLUMN} in the path being the row's cell; the files
// with one are their owner's alone, and a cell that would lead the path elsewhere is refused.
TEST(MakeFromTable, PasswordsComeFromAFileForEachRow)
{
    TemporaryDirectory directory;
    const std::string folder = Folder(directory, "out");
    Folder(directory, "secrets");
    // One file ends in a line break and the other does not; both must give the password without
    // it.
    WriteFile(directory.file("secrets/HOST1.pw"), "first secret\n");
    WriteFile(directory.file("secrets/HOST2.pw"), "second secret");
    WriteFile(directory.file("hosts.csv"), "output,NNAME\nh1.rsp,HOST1\nh2.rsp,HOST2\n");
    // The braces reach the program as they are, and it fills them in for each row: NNAME HOST1
    // gives secrets/HOST1.pw.
    const std::string setFile = "--set-file=ZARO_PASSWORD=" + directory.file("secrets/{NNAME}.pw");

    const ChildResult made = Make({"-e", "Harbor", "--values", directory.file("hosts.csv"), "-O", folder, setFile});
    ASSERT_EQ(made.exitStatus, 0) << made.standardError;
    EXPECT_NE(ReadFile(folder + "/h1.rsp").find("ZARO_PASSWORD      = first secret\r\n"), std::string::npos);
    EXPECT_NE(ReadFile(folder + "/h2.rsp").find("ZARO_PASSWORD      = second secret\r\n"), std::string::npos);
    for (const char* name : {"/h1.rsp", "/h2.rsp"}) {
        struct stat status {};
        ASSERT_EQ(stat((folder + name).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
    }

    const std::string again = Folder(directory, "again");
    // Row 1 is good, row 2 would climb out of the secrets folder, and row 4's column value, in the
    // third data row, has no file. Both problems must be reported in one run, and the unreadable
    // file makes the status 2, not 1.
    WriteFile(directory.file("bad.csv"), "output,NNAME\nh1.rsp,HOST1\nh3.rsp,../HOST1\nh4.rsp,HOST4\n");
    const ChildResult refused = Make({"-e", "Harbor", "--values", directory.file("bad.csv"), "-O", again, setFile});
    EXPECT_EQ(refused.exitStatus, 2) << "a file that cannot be read";
    EXPECT_NE(refused.standardError.find(":3: error: row 2, column \"NNAME\": \"../HOST1\" cannot stand in the path of --set-file"),
              std::string::npos)
        << refused.standardError;
    EXPECT_NE(refused.standardError.find("secrets/HOST4.pw (--set-file ZARO_PASSWORD): No such file or directory"), std::string::npos)
        << refused.standardError;
    // Row 1's password file exists and is readable, so its content could have found its way into a
    // message.
    EXPECT_EQ(refused.standardError.find("first secret"), std::string::npos) << "no password in a message";
    EXPECT_EQ(FilesIn(again), std::vector<std::string>{});
}

// A write that fails once the checks have passed stops the rest, and the message says which rows'
// files are written: here the file-size limit lets the first file through and not the second.
TEST(MakeFromTable, AWriteThatFailsStopsTheRestAndSaysWhichAreWritten)
{
    TemporaryDirectory directory;
    const std::string folder = Folder(directory, "out");
    const std::string longPath = "D:\\" + std::string(200, 'p');
    // Row 2 carries 453 characters in its two long values, well over the 100 bytes of slack
    // allowed below. Rows 1 and 3 leave both cells empty and so keep the defaults.
    WriteFile(directory.file("t.csv"), "output,DIAGPATH,DIR_OBJ_NAME\na.rsp,,\nb.rsp," + longPath + "," + std::string(250, 'o') + "\nc.rsp,,\n");
    // A run without a table gives the size of a file with default values, so the limit follows the
    // program's output and is not a fixed number.
    const std::size_t firstSize = Make({"-e", "Harbor"}).standardOutput.size();
    ChildOptions limited;
    limited.fileSizeLimit = firstSize + 100;
    const ChildResult made = Make({"-e", "Harbor", "--values", directory.file("t.csv"), "-O", folder}, limited);
    EXPECT_EQ(made.exitStatus, 2);
    EXPECT_NE(made.standardError.find("qv7resp-make: the file of row 1 is written, the rest are not\n"), std::string::npos) << made.standardError;
    // Row 3's file would fit within the limit, so its absence shows that the program stopped and
    // did not just skip row 2. Nor may a partly written b.rsp be left behind.
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"a.rsp"});
}

}  // namespace
