// qv7resp-make as scripts use it: the dialog's bytes for the dialog's choice, checked values, files
// re-opened, and writes that fail without leaving anything half done.
#include "child_process.h"
#include "choice_dialog.h"
#include "control_queries.h"
#include "held_save.h"
#include "core/resources/qv7resp.h"
#include "save_trace.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

struct Made {
    int status;
    std::string output;
    std::string error;
};

Made Make(const std::vector<std::string>& arguments, ChildOptions options = {})
{
    std::vector<std::string> argv = {QV7RESP_MAKE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ChildResult result = RunChild(argv, options);
    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
    return {result.exitStatus, result.standardOutput, result.standardError};
}

// The options that run the program as an ordinary user, whom permissions bind; nothing where no
// process can become one. A program that cannot be run so fails the test.
std::optional<ChildOptions> AsOrdinaryUser()
{
    ChildOptions ordinary;
    ordinary.asOrdinaryUser = true;
    const Made probe = Make({"--version"}, ordinary);
    if (probe.status == 126)
        return std::nullopt;
    EXPECT_EQ(probe.status, 0) << "the program cannot be run as an ordinary user: " << probe.error;
    return ordinary;
}

TEST(Make, WritesTheDialogsBytesForTheDialogsChoice)
{
    TemporaryDirectory directory;
    ChoiceDialog dialog;
    const std::vector<std::string> editions = ItemTexts(dialog.hwnd(), ID_PRODUCT);
    ASSERT_EQ(editions.size(), 7u);
    for (const std::string& edition : editions) {
        for (const char* components : {"none", "some", "all"}) {
            for (const bool checks : {true, false}) {
                for (const char* folder : {"C:\\ROZAVA", "   D:\\QV7 FILES\\X  ", ""}) {
                    ASSERT_TRUE(dialog.chooseEdition(edition));
                    std::vector<std::string> arguments = {"--edition", edition, "--cfgupdate", checks ? "auto" : "manual",
                                                          "--save-backup", checks ? "no" : "yes"};
                    const std::vector<std::string> offered = ItemTexts(dialog.hwnd(), ID_COMPONENTS);
                    const std::size_t chosen = std::string(components) == "all" ? offered.size() : std::string(components) == "some" ? 1 : 0;
                    for (std::size_t i = 0; i < chosen; ++i) {
                        ASSERT_TRUE(dialog.selectComponents({offered[i]}));
                        arguments.insert(arguments.end(), {"--component", offered[i]});
                    }
                    dialog.setChecks(checks, !checks);
                    dialog.setDirectory(folder);
                    if (*folder == '\0')
                        arguments.push_back("--no-directory");
                    else
                        arguments.insert(arguments.end(), {"--directory", folder});

                    const Made made = Make(arguments);
                    EXPECT_EQ(made.status, 0) << made.error;
                    EXPECT_EQ(made.output, dialog.writeFile(directory.file("dialog.rsp")))
                        << edition << ", " << components << " components, checks " << checks << ", folder '" << folder << "'";
                }
            }
        }
    }
}

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string errorOrOutput;  // standard error when the status is not 0, else a line standard output holds
};

TEST(Make, CommandLines)
{
    const CommandCase cases[] = {
        {"an edition by its long name", {"-e", "OXM QV7 Helm Kit for Korvo"}, 0, "COMP              = Helm Kit\r\n"},
        {"no directory", {"-e", "Solo", "--no-directory", "-s", "NNAME=X"}, 0, "NNAME              = X\r\n"},
        {"a value in the comments' column", {"-e", "Solo", "-s", "QV7COMM=TCPIP, APPC"}, 0, "QV7COMM            = TCPIP, APPC\r\n"},
        {"a name outside ASCII", {"-e", "Solo", "-d", "C:\\Caf\xC3\xA9"}, 0, "FILE              = C:\\Caf\x82\r\n"},
        {"the catalogue's editions", {"--list", "editions"}, 0, "Helm Kit\tOXM QV7 Helm Kit for Korvo\n"},
        {"an edition's components", {"--list", "components", "Client Kit"}, 0, "Chart Studio\nManuals\n"},
        {"an edition's keywords", {"--list", "keywords", "Helm Kit"}, 0, "KPQSQLRTYPE\tCS, RR, or UR\n"},
        {"an unknown edition", {"-e", "Harbour"}, 2, "qv7resp-make: unknown edition \"Harbour\"; did you mean \"Harbor\"?\nTry 'qv7resp-make --help' for more information.\n"},
        {"a component of another edition", {"-e", "Helm Kit", "-c", "Load Gauge"}, 1,
         "qv7resp-make: error: the component \"Load Gauge\" is not offered by Helm Kit; see --list components \"Helm Kit\"\n"},
        {"a component of no edition", {"-e", "Helm Kit", "-c", "Load Gage"}, 2,
         "qv7resp-make: \"Load Gage\" is not a component of Helm Kit; see --list components \"Helm Kit\"\nTry 'qv7resp-make --help' for more information.\n"},
        {"an unknown keyword", {"-e", "Solo", "-s", "DIAGLEVL=1"}, 2, "qv7resp-make: unknown keyword \"DIAGLEVL\"; did you mean \"DIAGLEVEL\"?\nTry 'qv7resp-make --help' for more information.\n"},
        {"a keyword of another edition", {"-e", "Solo", "-s", "DFT_ACCOUNT_STR=X"}, 1, "qv7resp-make: error: DFT_ACCOUNT_STR does not apply to Solo\n"},
        {"every refused value, and nothing written",
         {"-e", "Harbor", "-s", "DIAGLEVEL=5", "-s", "CPUSPEED=nan", "-s", "NNAME=ABCDEFGHI", "-s", "IPX_SOCKET=XYZ1", "-s",
          "MAXAGENTS=10", "-s", "MAXCAGENTS=11", "-s", "QV7COMM=TCPIP,TCPIP"},
         1,
         "qv7resp-make: error: the value \"nan\" of CPUSPEED is out of its range -1 or 1e-10 - 1\n"
         "qv7resp-make: error: the value \"5\" of DIAGLEVEL is out of its range 0 - 4\n"
         "qv7resp-make: error: the value \"XYZ1\" of IPX_SOCKET is out of its range 0000 - FFFF\n"
         "qv7resp-make: error: the value \"11\" of MAXCAGENTS is out of its range -1, 1 - MAXAGENTS\n"
         "qv7resp-make: error: the value \"ABCDEFGHI\" of NNAME is out of its range char(8)\n"
         "qv7resp-make: error: the value \"TCPIP,TCPIP\" of QV7COMM is out of its range APPC, IPXSPX, NETBIOS, NPIPE, TCPIP\n"},
        {"a value with spaces around it", {"-e", "Solo", "-s", "NNAME= X"}, 1, "qv7resp-make: error: the value of NNAME begins or ends with a space\n"},
        {"a directory the dialog refuses", {"-e", "Solo", "-d", "B:\\X"}, 1,
         "qv7resp-make: error: invalid install directory \"B:\\X\": drives A and B cannot be install drives\n"},
        {"text the code page cannot hold", {"-e", "Solo", "-d", "C:\\\xE8\xA1\xA8"}, 1,
         "qv7resp-make: error: the directory \"C:\\\xE8\xA1\xA8\" cannot be written in code page 437\n"},
        {"no edition", {"-c", "Manuals"}, 2, "qv7resp-make: no edition: give --edition or --from\nTry 'qv7resp-make --help' for more information.\n"},
        {"a bad option word", {"-e", "Solo", "--cfgupdate", "sometimes"}, 2,
         "qv7resp-make: invalid --cfgupdate \"sometimes\": use auto or manual\nTry 'qv7resp-make --help' for more information.\n"},
        {"two directories", {"-e", "Solo", "-d", "C:\\X", "--no-directory"}, 2,
         "qv7resp-make: --directory and --no-directory exclude each other\nTry 'qv7resp-make --help' for more information.\n"},
        {"an unknown option", {"--colour"}, 2, "qv7resp-make: unknown option \"--colour\"\nTry 'qv7resp-make --help' for more information.\n"},
        {"help", {"--help"}, 0, "Usage: qv7resp-make [OPTION]...\n"},
        {"version", {"--version"}, 0, "qv7resp-make 1.0\nCopyright (C) 2026 The qv7resp developers\n"},
        {"names in any case", {"-e", "helm KIT", "-c", "MANUALS"}, 0, "COMP              = Manuals\r\n"},
        {"a misspelt component", {"-e", "Solo", "-c", "Manuls"}, 2,
         "qv7resp-make: \"Manuls\" is not a component of Solo; did you mean \"Manuals\"?\nTry 'qv7resp-make --help' for more information.\n"},
        {"a name too far from any", {"-e", "Sextant"}, 2, "qv7resp-make: unknown edition \"Sextant\"; see --list editions\nTry 'qv7resp-make --help' for more information.\n"},
        {"a setting without '='", {"-e", "Solo", "-s", "DIAGLEVEL"}, 2,
         "qv7resp-make: invalid --set \"DIAGLEVEL\": use KEYWORD=VALUE\nTry 'qv7resp-make --help' for more information.\n"},
        {"a control character in a value", {"-e", "Solo", "-s", "QV7OPTIONS=a\x01" "b"}, 1,
         "qv7resp-make: error: the value of QV7OPTIONS cannot be written: the control character 0x01 is not text\n"},
        {"an escape in the directory", {"-e", "Solo", "-d", "D:\\a\x1B" "b"}, 1,
         "qv7resp-make: error: invalid install directory \"D:\\a\x1B" "b\": the control character 0x1B is not text\n"},
        {"an earlier file that cannot be read", {"--from", "/"}, 2, "qv7resp-make: error: /: Is a directory\n"},
        {"an explicit keyword the edition lacks", {"-e", "Helm Kit", "-s", "MAXAGENTS=10", "--drop-inapplicable"}, 1,
         "qv7resp-make: error: MAXAGENTS does not apply to Helm Kit\n"},
    };
    for (const CommandCase& c : cases) {
        const Made made = Make(c.arguments);
        EXPECT_EQ(made.status, c.status) << c.name << ": " << made.error;
        if (c.status == 0)
            EXPECT_NE(made.output.find(c.errorOrOutput), std::string::npos) << c.name << ":\n" << made.output;
        else
            EXPECT_EQ(made.error, c.errorOrOutput) << c.name;
    }
}

TEST(Make, ReopensAFile)
{
    TemporaryDirectory directory;
    const std::string harbor = directory.file("harbor.rsp");
    ASSERT_EQ(Make({"-e", "Harbor", "-c", "Manuals", "-c", "Load Gauge", "-d", " D:\\QV7  ", "--cfgupdate", "manual", "-s", "DIAGLEVEL=2",
                    "-s", "QV7COMM=TCPIP", "-o", harbor}).status, 0);
    const std::string original = ReadFile(harbor);

    EXPECT_EQ(Make({"--from", harbor}).output, original) << "a file re-made from itself";
    const Made changed = Make({"--from", harbor, "-s", "DIAGLEVEL=3", "--save-backup", "yes"});
    EXPECT_NE(changed.output.find("DIAGLEVEL          = 3\r\n"), std::string::npos);
    EXPECT_NE(changed.output.find("SAVEBACKUP        = YES\r\n"), std::string::npos);
    EXPECT_NE(changed.output.find("QV7COMM            = TCPIP\r\n"), std::string::npos) << "the file's own values stay";
    EXPECT_NE(changed.output.find("CFGUPDATE         = MANUAL\r\n"), std::string::npos);

    const Made refused = Make({"--from", harbor, "-e", "Helm Kit"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.error,
              "qv7resp-make: error: the component \"Load Gauge\" is not offered by Helm Kit (give --drop-inapplicable to drop it)\n"
              "qv7resp-make: error: QV7COMM does not apply to Helm Kit (give --drop-inapplicable to drop it)\n");
    EXPECT_EQ(refused.output, "");

    const Made dropped = Make({"--from", harbor, "-e", "Helm Kit", "--drop-inapplicable"});
    EXPECT_EQ(dropped.status, 0);
    EXPECT_EQ(dropped.error,
              "qv7resp-make: warning: the component \"Load Gauge\" is not offered by Helm Kit; dropped\n"
              "qv7resp-make: warning: QV7COMM does not apply to Helm Kit; dropped\n");
    const std::string header = "* OXM QV7 Helm Kit for Korvo\r\n\r\nFILE              = D:\\QV7  \r\nCOMP              = Helm Kit\r\n"
                               "COMP              = Manuals\r\nOVERWRITE ";
    EXPECT_EQ(dropped.output.substr(0, header.size()), header);

    std::ofstream(directory.file("broken.rsp"), std::ios::binary) << "COMP = Harbor\r\nDIAGLEVEL = 7\r\n";
    const Made broken = Make({"--from", directory.file("broken.rsp")});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.error, directory.file("broken.rsp") + ":2:13: error: the value \"7\" of DIAGLEVEL is out of its range 0 - 4 [value-range]\n");
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A file laid out by hand is changed, not laid out again: --from alone copies it byte for byte, and
// --set changes that line alone, in its own layout; --reformat asks for the generator's layout.
TEST(Make, FromChangesOnlyTheLinesTheOptionsChange)
{
    TemporaryDirectory directory;
    const std::string solo = ReadFile(std::string(QV7RESP_SOURCE_DIR) + "/examples/solo.rsp");
    struct LayoutCase {
        const char* name;
        std::string bytes;
        std::string diagLine;  // once DIAGLEVEL=4 is set
    };
    const LayoutCase cases[] = {
        {"as the generator writes it", solo, "DIAGLEVEL          = 4"},
        {"no spaces around '=', LF line ends", Replaced(Replaced(solo, "DIAGLEVEL          = 2", "DIAGLEVEL=2"), "\r\n", "\n"), "DIAGLEVEL=4"},
        {"a title of its own, comments, spaces-only lines, no last line end",
         [&] {
             const std::string laid = Replaced(Replaced(Replaced(solo, "* OXM QV7 for Korvo - Solo", "* node 12"), "\r\n\r\n", "\r\n \r\n"),
                                               "MAXAGENTS          = 50", "* raised for the night shift\r\nMAXAGENTS          = 50");
             return laid.substr(0, laid.size() - 2);
         }(),
         "DIAGLEVEL          = 4"},
    };
    for (const LayoutCase& c : cases) {
        const std::string earlier = directory.file("earlier.rsp");
        std::ofstream(earlier, std::ios::binary | std::ios::trunc) << c.bytes;
        const std::string copy = directory.file("copy.rsp");
        std::remove(copy.c_str());

        const Made copied = Make({"--from", earlier, "-o", copy});
        EXPECT_EQ(copied.status, 0) << c.name << ": " << copied.error;
        EXPECT_EQ(ReadFile(copy), c.bytes) << c.name;
        EXPECT_EQ(copied.error, "") << c.name;

        std::string expected = c.bytes;
        const std::size_t line = expected.find("DIAGLEVEL");
        expected.replace(line, expected.find_first_of("\r\n", line) - line, c.diagLine);
        EXPECT_EQ(Make({"--from", earlier, "-s", "DIAGLEVEL=4"}).output, expected) << c.name;

        const Made reformatted = Make({"--from", earlier, "--reformat", "-s", "DIAGLEVEL=2"});
        EXPECT_EQ(reformatted.output.substr(0, 30), "* OXM QV7 for Korvo - Solo\r\n\r\n") << c.name;
        EXPECT_NE(reformatted.output.find("DIAGLEVEL          = 2\r\n"), std::string::npos) << c.name;
    }
    EXPECT_EQ(Make({"-e", "Solo", "--reformat"}).status, 2) << "--reformat without --from";
    // '-' is standard input and standard output, as for every tool of the kind.
    const std::string path = directory.file("earlier.rsp");
    const ChildResult piped = RunChild({"/bin/sh", "-c", std::string(QV7RESP_MAKE) + " --from - -o - -s DIAGLEVEL=4 < \"$0\"", path}, {});
    EXPECT_EQ(piped.exitStatus, 0) << piped.standardError;
    EXPECT_EQ(piped.standardOutput, Make({"--from", path, "-s", "DIAGLEVEL=4"}).output);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "-")) << "no file named '-'";
}

// The catalogues and what a file says, as data for templates and other tools: JSON that parses,
// with the same names, ranges and values as the text lists and the file; a password hidden unless
// asked for.
TEST(Make, TheCataloguesAndAFileAsJson)
{
    const nlohmann::json editions = nlohmann::json::parse(Make({"--list", "editions", "--format=json"}).output);
    EXPECT_EQ(editions[0], nlohmann::json({{"name", "Harbor"}, {"longName", "OXM QV7 for Korvo - Harbor"}}));
    EXPECT_EQ(nlohmann::json::parse(Make({"--list", "components", "Client Kit", "--format=json"}).output),
              nlohmann::json({"Chart Studio", "Manuals"}));
    const nlohmann::json keywords = nlohmann::json::parse(Make({"--list", "keywords", "Solo", "--format=json"}).output);
    std::map<std::string, nlohmann::json> byName;
    for (const nlohmann::json& k : keywords)
        byName[k["name"]] = k;
    EXPECT_EQ(byName["MAXAGENTS"]["kind"], "integer");
    EXPECT_EQ(byName["MAXAGENTS"]["range"], "1 - 64000");
    EXPECT_EQ(byName["DFT_MON_LOCK"]["words"], nlohmann::json({"ON", "OFF"}));
    EXPECT_EQ(byName["ZARO_PASSWORD"]["secret"], true);
    const std::string text = Make({"--list", "keywords", "Solo"}).output;
    EXPECT_EQ(keywords.size(), static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'))) << "the same keywords as the text list";

    TemporaryDirectory directory;
    const std::string path = directory.file("site.rsp");
    ASSERT_EQ(Make({"-e", "Solo", "-c", "Manuals", "--no-directory", "-s", "NNAME=N1", "-s", "ZARO_PASSWORD=s3cret", "-o", path}).status, 0);
    const nlohmann::json said = nlohmann::json::parse(Make({"--from", path, "--show=json", "-s", "DIAGLEVEL=2"}).output);
    EXPECT_EQ(said, nlohmann::json({{"edition", "Solo"},
                                    {"components", {"Manuals"}},
                                    {"directory", nullptr},
                                    {"options", {{"CFGUPDATE", "AUTO"}, {"SAVEBACKUP", "NO"}}},
                                    {"values", {{"DIAGLEVEL", "2"}, {"NNAME", "N1"}, {"ZARO_PASSWORD", "********"}}}}));
    EXPECT_EQ(nlohmann::json::parse(Make({"--from", path, "--show=json", "--show-secrets"}).output)["values"]["ZARO_PASSWORD"], "s3cret");
    EXPECT_EQ(Make({"--from", path, "--show=json", "-o", directory.file("x.rsp")}).status, 2);
    EXPECT_EQ(Make({"-e", "Solo", "--format=json"}).status, 2) << "--format is the form of a list";
}

mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    lstat(path.c_str(), &status);
    return status.st_mode;
}

// Every byte is on the disk before the file is put in place: written, synced, closed, renamed (or
// linked), and the folder synced, in that order, for a new file and a replaced one.
TEST(Make, ASaveSyncsEveryByteBeforeTheFileIsPutInPlace)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("traced.rsp");
    for (const bool replace : {false, true}) {
        ChildOptions options;
        options.runUnder = SaveTracer(directory.file("trace.log"));
        std::vector<std::string> arguments = {"-e", "Harbor", "-s", "DIAGLEVEL=3", "-o", path};
        if (replace)
            arguments.push_back("--force");
        const Made made = Make(arguments, options);
        ASSERT_EQ(made.status, 0) << made.error;
        const SaveTrace trace = ReadSaveTrace(directory.file("trace.log"), path);
        EXPECT_EQ(trace.steps, DurableSaveSteps()) << (replace ? "replaced" : "new");
        EXPECT_EQ(trace.bytesBeforeSync, std::filesystem::file_size(path)) << (replace ? "replaced" : "new");
    }
}

TEST(Make, AFailedWriteLeavesNothingHalfDone)
{
    TemporaryDirectory directory;
    chmod(directory.path().c_str(), 0755);
    const std::string existing = directory.file("existing.rsp");
    std::ofstream(existing, std::ios::binary) << "before";
    chmod(existing.c_str(), 0640);

    // Over a file it may replace, the permissions stay.
    EXPECT_EQ(Make({"-e", "Solo", "-o", existing}).error, "qv7resp-make: error: " + existing + ": the file exists; give --force to replace it\n");
    EXPECT_EQ(ReadFile(existing), "before");
    EXPECT_EQ(Make({"-e", "Solo", "-o", existing, "--force"}).status, 0);
    EXPECT_EQ(ModeOf(existing) & 07777, 0640u);
    EXPECT_EQ(ReadFile(existing).substr(0, 26), "* OXM QV7 for Korvo - Solo");

    // A file-size limit: no partial file, and the old one untouched.
    std::ofstream(existing, std::ios::binary) << "before";
    ChildOptions limited;
    limited.fileSizeLimit = 500;
    const Made overLimit = Make({"-e", "Harbor", "-o", existing, "--force"}, limited);
    EXPECT_EQ(overLimit.status, 2);
    EXPECT_EQ(overLimit.error, "qv7resp-make: error: " + existing + ": File too large\n");
    EXPECT_EQ(ReadFile(existing), "before");

    // A folder, and a FIFO nobody reads.
    const std::string locked = directory.file("locked");
    mkdir(locked.c_str(), 0555);
    EXPECT_EQ(Make({"-e", "Solo", "-o", locked, "--force"}).error, "qv7resp-make: error: " + locked + ": Is a directory\n");
    const std::string fifo = directory.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Make({"-e", "Solo", "-o", fifo, "--force"}).error, "qv7resp-make: error: " + fifo + ": a FIFO that no program is reading\n");
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));

    // Nothing but the files made here is left: no temporary file.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"existing.rsp", "fifo", "locked"}));
}

TEST(Make, ADirectoryItMayNotWriteInIsReported)
{
    TemporaryDirectory directory;
    chmod(directory.path().c_str(), 0755);
    const std::string locked = directory.file("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    // Root writes anywhere: the program then runs as an ordinary user, whom permissions bind.
    const std::optional<ChildOptions> asUser = AsOrdinaryUser();
    if (!asUser)
        GTEST_SKIP() << "no process can become an ordinary user here";
    const ChildOptions& ordinary = *asUser;

    const Made readOnly = Make({"-e", "Solo", "-o", locked + "/new.rsp"}, ordinary);

    EXPECT_EQ(readOnly.status, 2);
    EXPECT_EQ(readOnly.error, "qv7resp-make: error: " + locked + "/new.rsp: Permission denied\n");
    EXPECT_TRUE(std::filesystem::is_empty(locked)) << "something was left in the directory";

    // A file in it stays whole, whether we may write it or not: no new file can be put beside it,
    // and writing it in place could leave it cut off.
    const std::string ours = locked + "/ours.rsp";
    const std::string theirs = locked + "/theirs.rsp";
    std::ofstream(ours) << "before";
    std::ofstream(theirs) << "before";
    ASSERT_EQ(chown(ours.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(theirs.c_str(), 0644), 0);

    for (const std::string& path : {ours, theirs}) {
        EXPECT_EQ(Make({"-e", "Solo", "-o", path, "--force"}, ordinary).error, "qv7resp-make: error: " + path + ": Permission denied\n");
        EXPECT_EQ(ReadFile(path), "before");
    }
}

// A link to a file not made yet makes that file and stays a link, as an open for writing would;
// a loop of links is reported.
TEST(Make, ALinkToAFileNotMadeYetMakesIt)
{
    TemporaryDirectory directory;
    const std::string link = directory.file("answer.rsp");
    ASSERT_EQ(mkdir(directory.file("files").c_str(), 0700), 0);
    ASSERT_EQ(symlink("files/answer.rsp", link.c_str()), 0);
    const std::string loop = directory.file("loop.rsp");
    ASSERT_EQ(symlink("loop.rsp", loop.c_str()), 0);

    EXPECT_EQ(Make({"-e", "Solo", "-o", link}).status, 0);
    EXPECT_EQ(Make({"-e", "Solo", "-o", loop}).error, "qv7resp-make: error: " + loop + ": Too many levels of symbolic links\n");

    EXPECT_TRUE(S_ISLNK(ModeOf(link)));
    EXPECT_EQ(ReadFile(directory.file("files/answer.rsp")).substr(0, 26), "* OXM QV7 for Korvo - Solo");
}

TEST(Make, AFullDeviceIsWrittenInPlaceAndStaysADevice)
{
    TemporaryDirectory directory;
    const std::string full = directory.file("full");
    // A device of our own with the numbers of the full device; making one needs the right to.
    if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
    const Made made = Make({"-e", "Harbor", "-o", full, "--force"});
    EXPECT_EQ(made.status, 2);
    EXPECT_EQ(made.error, "qv7resp-make: error: " + full + ": No space left on device\n");
    EXPECT_TRUE(S_ISCHR(ModeOf(full)));
}

}  // namespace

namespace {

// A byte 0x5C that is the second byte of a double-byte character is no backslash: the directory
// is read in the file's code page, given by --code-page or by the locale.
struct DoubleByteDirectoryCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
    const char* codePage;
};

}  // namespace

TEST(Make, DoubleByteDirectoriesAreReadInTheirCodePage)
{
    const DoubleByteDirectoryCase cases[] = {
        {"932, 0x94 0x5C", {"--code-page", "932", "-d", "D:\\\xE8\x83\xBD\\x"}, {}, "932"},
        {"936, 0x81 0x5C", {"--code-page", "936", "-d", "D:\\\xE4\xB9\x97\\x"}, {}, "936"},
        {"949, Hangul", {"--code-page", "949", "-d", "D:\\\xED\x95\x9C\xEA\xB8\x80\\x"}, {}, "949"},
        {"950, 0xA4 0x5C", {"--code-page", "950", "-d", "D:\\\xE4\xB9\x88\\x"}, {}, "950"},
        {"932 from a Japanese locale", {"-d", "D:\\\xE8\x83\xBD\\x"}, {{"LC_ALL", "ja_JP.UTF-8"}}, "932"},
    };
    TemporaryDirectory directory;
    for (const DoubleByteDirectoryCase& c : cases) {
        const std::string file = directory.file(std::string(c.codePage) + c.name[4] + ".rsp");
        std::vector<std::string> arguments = {"-e", "Harbor", "-o", file};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ChildOptions options;
        options.set = c.environment;
        const Made made = Make(arguments, options);
        EXPECT_EQ(made.status, 0) << c.name << ": " << made.error;

        const ChildResult checked = RunChild({QV7RESP_CHECK, "--code-page", c.codePage, file}, {});
        EXPECT_EQ(checked.exitStatus, 0) << c.name << ": " << checked.standardOutput;
        const Made again = Make({"--code-page", c.codePage, "--from", file});
        EXPECT_EQ(again.status, 0) << c.name << ": " << again.error;
        EXPECT_EQ(again.output, ReadFile(file)) << c.name;
    }
}

// The generator accepts a value exactly when the checker passes the file written with it, and
// re-opens that file: every control byte, some printable ones and characters outside ASCII, in a
// value and in the directory, in a single-byte and a double-byte code page.
TEST(Make, AcceptsExactlyWhatTheCheckerPasses)
{
    std::vector<std::string> middles = {"~", "=", "*", "<", "\t", "\xC3\xA9", "\xE8\x83\xBD", "\xF0\x9F\x98\x80"};
    for (int byte = 1; byte < 0x20; ++byte)
        middles.emplace_back(1, static_cast<char>(byte));
    middles.emplace_back("\x7F");
    TemporaryDirectory directory;
    const std::string file = directory.file("made.rsp");
    for (const char* codePage : {"437", "932"}) {
        for (const std::string& middle : middles) {
            for (const bool inDirectory : {false, true}) {
                std::remove(file.c_str());
                const std::string text = "a" + middle + "b";
                std::vector<std::string> arguments = {"--code-page", codePage, "-e", "Harbor", "-o", file};
                if (inDirectory)
                    arguments.insert(arguments.end(), {"-d", "D:\\" + text});
                else
                    arguments.insert(arguments.end(), {"-s", "QV7OPTIONS=" + text});
                const Made made = Make(arguments);
                const std::string row = std::string(codePage) + ", 0x" + std::to_string(static_cast<unsigned char>(middle[0])) +
                                        (inDirectory ? " in the directory" : " in a value");
                if (made.status != 0) {
                    EXPECT_NE(made.error.find("error: "), std::string::npos) << row;
                    continue;
                }
                const ChildResult checked = RunChild({QV7RESP_CHECK, "--code-page", codePage, file}, {});
                EXPECT_EQ(checked.exitStatus, 0) << row << ": " << checked.standardOutput;
                EXPECT_EQ(Make({"--code-page", codePage, "--from", file}).status, 0) << row;
            }
        }
    }
}

// Both tools report a standard output they could not write, and fail.
TEST(Make, AnOutputThatCannotBeWrittenIsReported)
{
    struct OutputCase {
        const char* name;
        std::string command;
        int status;
    };
    const std::string make = QV7RESP_MAKE;
    const std::string check = QV7RESP_CHECK;
    const OutputCase cases[] = {
        {"help to a full device", make + " --help >/dev/full", 2},
        {"version to a closed output", make + " --version >&-", 2},
        {"a list to a full device", make + " --list editions >/dev/full", 2},
        {"a preview to a full device", make + " -e Solo >/dev/full", 2},
        {"the checker's help to a full device", check + " --help >/dev/full", 2},
        {"the checker's version to a closed output", check + " --version >&-", 2},
        {"the checker's report to a full device", "printf 'X = 1\\r\\n' | " + check + " - >/dev/full", 2},
    };
    for (const OutputCase& c : cases) {
        const ChildResult result = RunChild({"/bin/sh", "-c", c.command}, {});
        EXPECT_EQ(result.exitStatus, c.status) << c.name;
        EXPECT_NE(result.standardError.find("error: standard output: "), std::string::npos) << c.name << ": " << result.standardError;
    }
}

// What the checker keeps does not grow with the input: endless random bytes, in an address
// space far smaller than they would fill, are checked to the limit of problems and left.
TEST(Make, TheCheckerStopsEndlessInputWithinASmallAddressSpace)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    const std::string command =
        "ulimit -v 65536; cat /dev/urandom | " + std::string(QV7RESP_CHECK) + " --code-page 932 - | tail -1";
    const ChildResult result = RunChild({"/bin/bash", "-c", "set -o pipefail; " + command}, {});
    EXPECT_EQ(result.exitStatus, 1) << result.standardError;
    EXPECT_NE(result.standardOutput.find("too many problems: the check stopped after 200"), std::string::npos) << result.standardOutput;
#endif
}

// Nor does it grow with the assignments of a file checked to its end with no limit of problems:
// a keyword, known or not, given again and again (each a problem, which waits on a temporary
// file) is checked whole in an address space it would fill many times over, in every format.
TEST(Make, TheCheckerKeepsAKeywordGivenAgainAndAgainWithinASmallAddressSpace)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    // Text keeps no line; checkstyle keeps each problem's line, as SARIF and GitHub do.
    for (const char* line : {"DIAGLEVEL = 3", "MAXDARI = 3", "NO_SUCH_KEYWORD = 3"}) {
        for (const char* format : {"text", "json", "checkstyle"}) {
            const std::string command = "ulimit -v 65536; { printf 'COMP = Harbor\\r\\n'; yes '" + std::string(line) +
                                        "' | head -n 500000; } | " + std::string(QV7RESP_CHECK) +
                                        " --max-problems=0 --format=" + format + " - | wc -l";
            const ChildResult result = RunChild({"/bin/bash", "-c", "set -o pipefail; " + command}, {});
            EXPECT_EQ(result.exitStatus, 1) << line << ", " << format << ": " << result.standardError;
            EXPECT_GT(std::atol(result.standardOutput.c_str()), 499999) << line << ", " << format;
        }
    }
#endif
}

namespace {

std::size_t LeftoverTemporaryFiles(const std::string& folder)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().rfind(".qv7resp-", 0) == 0 ? 1 : 0;
    return count;
}

std::string Shell(const std::string& command)
{
    return RunChild({"/bin/bash", "-c", command}, {}).standardOutput;
}

}  // namespace

// Two copies writing one new name at once: exactly one writes it, the other says it exists.
TEST(Make, OfTwoCopiesWritingOneNewNameExactlyOneSucceeds)
{
    TemporaryDirectory directory;
    const std::string make = QV7RESP_MAKE;
    const std::string target = directory.file("race.rsp");
    for (int round = 0; round < 20; ++round) {
        std::remove(target.c_str());
        const std::string successes = Shell("for e in Solo Harbor; do ( '" + make + "' -e $e -o '" + target +
                                            "' 2>/dev/null && echo ok ) & done; wait");
        EXPECT_EQ(successes, "ok\n") << "round " << round;
        EXPECT_EQ(LeftoverTemporaryFiles(directory.path()), 0u) << "round " << round;
    }
}

// Copies replacing one file at once leave it whole: the content of one of them, never a mix.
TEST(Make, CopiesReplacingOneFileAtOnceLeaveOneWholeFile)
{
    TemporaryDirectory directory;
    const std::string make = QV7RESP_MAKE;
    const std::vector<std::string> editions = {"Solo", "Harbor", "Relay Hub"};
    std::vector<std::string> wholes;
    for (const std::string& edition : editions)
        wholes.push_back(Make({"-e", edition}).output);
    const std::string target = directory.file("shared.rsp");
    for (int round = 0; round < 20; ++round) {
        Shell("for e in Solo Harbor 'Relay Hub'; do '" + make + "' --force -e \"$e\" -o '" + target + "' & done; wait");
        const std::string content = ReadFile(target);
        EXPECT_NE(std::find(wholes.begin(), wholes.end(), content), wholes.end()) << "round " << round << ": " << content;
        EXPECT_EQ(LeftoverTemporaryFiles(directory.path()), 0u) << "round " << round;
    }
}

// A signal that ends the program while it writes never leaves its temporary file behind, and a
// name as long as the file system allows is written whole.
TEST(Make, EndingSignalsAndLongNamesLeaveNoTemporaryFile)
{
    TemporaryDirectory directory;
    const std::string make = QV7RESP_MAKE;
    const std::string target = directory.file("signalled.rsp");
    for (const char* signal : {"TERM", "INT", "HUP"}) {
        Shell("for i in $(seq 40); do '" + make + "' --force -e Harbor -o '" + target + "' & sleep 0.00$((i % 5)); kill -" +
              signal + " $! 2>/dev/null; wait; done");
        EXPECT_EQ(LeftoverTemporaryFiles(directory.path()), 0u) << "SIG" << signal;
    }
    const std::string longest = directory.file(std::string(251, 'n') + ".rsp");
    EXPECT_EQ(Make({"-e", "Solo", "-o", longest}).status, 0);
}

// A link planted by another user in a folder everyone may write to is not followed; the file of
// another user that we replace keeps its owner and group.
TEST(Make, ALinkPlantedByAnotherUserIsNotFollowed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "planting a link of another user needs root";
    TemporaryDirectory directory;
    chmod(directory.path().c_str(), 0755);
    const std::string shared = directory.file("shared");
    const std::string secret = directory.file("secret");
    mkdir(shared.c_str(), 0700);
    chmod(shared.c_str(), 01777);
    mkdir(secret.c_str(), 0700);
    const std::string victim = secret + "/victim";
    std::ofstream(victim) << "victim";
    const std::string planted = shared + "/resp.rsp";
    ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    ASSERT_EQ(lchown(planted.c_str(), 65534, 65534), 0);

    const Made refused = Make({"--force", "-e", "Solo", "-o", planted});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.error, "qv7resp-make: error: " + planted + ": a link in a folder others may write to, owned by someone else; not followed\n");
    EXPECT_EQ(ReadFile(victim), "victim");

    // Every link on the way is one the rule looks at: a link of ours to theirs, and theirs as a
    // folder of the path, for a new file and for one replaced.
    const std::string ours = shared + "/ours.rsp";
    ASSERT_EQ(symlink(planted.c_str(), ours.c_str()), 0);
    const std::string plantedFolder = shared + "/reports";
    ASSERT_EQ(symlink(secret.c_str(), plantedFolder.c_str()), 0);
    ASSERT_EQ(lchown(plantedFolder.c_str(), 65534, 65534), 0);
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--force", "-o", ours}, {"-o", plantedFolder + "/new.rsp"}, {"--force", "-o", plantedFolder + "/victim"}}) {
        std::vector<std::string> command = {"-e", "Solo"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const Made followed = Make(command);
        EXPECT_EQ(followed.status, 2) << arguments.back();
        EXPECT_NE(followed.error.find("a link in a folder others may write to, owned by someone else; not followed"), std::string::npos)
            << followed.error;
    }
    EXPECT_EQ(ReadFile(victim), "victim");
    EXPECT_EQ(FilesIn(secret), std::vector<std::string>{"victim"});

    ASSERT_EQ(lchown(planted.c_str(), 0, 0), 0);
    EXPECT_EQ(Make({"--force", "-e", "Solo", "-o", planted}).status, 0) << "a link of our own is followed";
    EXPECT_NE(ReadFile(victim), "victim");

    const std::string theirs = shared + "/theirs.rsp";
    std::ofstream(theirs) << "theirs";
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_EQ(Make({"--force", "-e", "Solo", "-o", theirs}).status, 0);
    struct stat status {};
    ASSERT_EQ(stat(theirs.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
}

// Both tools' help fits a terminal of 80 columns.
TEST(Make, HelpFitsEightyColumns)
{
    for (const char* program : {QV7RESP_MAKE, QV7RESP_CHECK}) {
        const ChildResult help = RunChild({program, "--help"}, {});
        EXPECT_EQ(help.exitStatus, 0) << program;
        std::size_t start = 0;
        for (std::size_t end; (end = help.standardOutput.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 80u) << program << ": " << help.standardOutput.substr(start, end - start);
    }
}

namespace {

const std::string kPassword = "Tr0ub4dor&3";

std::string PasswordLine(const std::string& file)
{
    const std::size_t at = file.find("ZARO_PASSWORD");
    return at == std::string::npos ? std::string() : file.substr(at, file.find("\r\n", at) - at);
}

mode_t PermissionsOf(const std::string& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// Killed outright, at any moment, with a password in what it writes: no temporary file is left
// (none holds the password), and the file is there whole, with its owner's permissions alone, or
// not at all. Where the file system makes unnamed files the new content has no name until it is
// whole, and a new file is given its own name straight from it.
TEST(Make, AKillAtAnyMomentLeavesNoTemporaryFileWithThePassword)
{
    TemporaryDirectory directory;
    const std::string make = QV7RESP_MAKE;
    const std::string password = directory.file("password");
    std::ofstream(password, std::ios::binary) << kPassword << "\n";
    const std::string folder = directory.file("out");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string target = folder + "/harbor.rsp";
    const std::string command = "'" + make + "' -e Harbor --set-file ZARO_PASSWORD='" + password + "' -o '" + target + "'";
    const std::string whole = directory.file("whole.rsp");
    Shell(command + " && mv '" + target + "' '" + whole + "'");
    ASSERT_NE(ReadFile(whole).find(kPassword), std::string::npos);

    // 300 kills spread over the program's life, from its start to its end; after each, the file
    // is whole, its owner's alone, or not there, and nothing else is.
    const std::string faults = Shell("for i in $(seq 300); do rm -f '" + target + "'; " + command +
                                     " & sleep 0.00$((i % 10)); kill -KILL $! 2>/dev/null; wait; "
                                     "[ ! -e '" + target + "' ] || { cmp -s '" + target + "' '" + whole + "' && [ \"$(stat -c %a '" +
                                     target + "')\" = 600 ]; } || echo \"round $i: a file not whole, or others may read it\"; "
                                     "[ \"$(ls -A '" + folder + "' | grep -v '^harbor.rsp$')\" = '' ] || echo \"round $i: left $(ls -A '" +
                                     folder + "')\"; done");
    EXPECT_EQ(faults, "");

    // And at the worst moment: every byte, the password's too, in the temporary file, not yet put
    // in place; a new file and one replaced.
    for (const bool replacing : {false, true}) {
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "before";
        if (!replacing)
            unlink(target.c_str());
        std::vector<std::string> argv = {make, "-e", "Harbor", "--set-file", "ZARO_PASSWORD=" + password, "-o", target};
        if (replacing)
            argv.push_back("--force");
        pid_t saver = 0;

        const ChildResult result = RunWithTheSaveHeld(
            folder, {}, [](pid_t held) { kill(held, SIGKILL); }, [&](const ChildOptions& saving) { return RunChild(argv, saving); }, saver);

        ASSERT_NE(saver, 0) << "no save was held: " << result.standardError;
        EXPECT_EQ(result.signal, SIGKILL);
        EXPECT_EQ(FilesIn(folder), replacing ? std::vector<std::string>{"harbor.rsp"} : std::vector<std::string>{});
        if (replacing) {
            EXPECT_EQ(ReadFile(target), "before");
        }
    }
}

// In a folder the user may write and enter but not read (a drop box), the file is written whole
// though the folder cannot be opened to be synced: a success, with a warning of what a crash of
// the machine may still do.
TEST(Make, AFolderItMayNotReadIsWrittenInWithAWarning)
{
    TemporaryDirectory directory;
    ASSERT_EQ(chmod(directory.path().c_str(), 0755), 0);
    const std::string dropBox = directory.file("drop box");
    ASSERT_EQ(mkdir(dropBox.c_str(), 0733), 0);
    ASSERT_EQ(chmod(dropBox.c_str(), 0733), 0);
    // Root writes anywhere: the program then runs as an ordinary user, whom permissions bind.
    const std::optional<ChildOptions> asUser = AsOrdinaryUser();
    if (!asUser)
        GTEST_SKIP() << "no process can become an ordinary user here";
    const ChildOptions& ordinary = *asUser;

    const std::string target = dropBox + "/new.rsp";
    const Made made = Make({"-e", "Solo", "-o", target}, ordinary);

    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(made.error, "qv7resp-make: warning: " + target +
                              ": saved whole, but its folder could not be synced (Permission denied): a crash of the system before the "
                              "folder is written may still lose the file's name\n");
    EXPECT_EQ(ReadFile(target).substr(0, 26), "* OXM QV7 for Korvo - Solo");
    EXPECT_EQ(FilesIn(dropBox), std::vector<std::string>{"new.rsp"});
}

// A password reaches the generator from a file, standard input or a descriptor, one line end
// dropped, and is checked as --set values are.
TEST(Make, ReadsAValueFromAFileStandardInputOrADescriptor)
{
    TemporaryDirectory directory;
    const std::string make = QV7RESP_MAKE;
    const std::string value = directory.file("password");
    std::ofstream(value, std::ios::binary) << kPassword << "\r\n";
    struct SourceCase {
        const char* name;
        std::string command;
    };
    const SourceCase cases[] = {
        {"a file", "'" + make + "' -e Harbor --set-file ZARO_PASSWORD='" + value + "'"},
        {"standard input", "printf '%s\\n' '" + kPassword + "' | '" + make + "' -e Harbor --set-file ZARO_PASSWORD=-"},
        {"a descriptor", "'" + make + "' -e Harbor --set-file ZARO_PASSWORD=/dev/fd/3 3<'" + value + "'"},
    };
    for (const SourceCase& c : cases)
        EXPECT_EQ(PasswordLine(Shell(c.command)), "ZARO_PASSWORD      = " + kPassword) << c.name;

    // Refused as --set refuses, without the secret in the message; a file that cannot be read.
    std::ofstream(value, std::ios::binary | std::ios::trunc) << std::string(65, 'x');
    const Made tooLong = Make({"-e", "Harbor", "--set-file", "ZARO_PASSWORD=" + value});
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_EQ(tooLong.error, "qv7resp-make: error: the value \"********\" of ZARO_PASSWORD is out of its range char(64)\n");
    std::ofstream(value, std::ios::binary | std::ios::trunc) << "S3cr\xe2\x82\xact";
    EXPECT_EQ(Make({"--code-page=437", "-e", "Harbor", "--set-file", "ZARO_PASSWORD=" + value}).error,
              "qv7resp-make: error: the value of ZARO_PASSWORD cannot be written in code page 437\n");
    EXPECT_EQ(Make({"-e", "Harbor", "--set-file", "ZARO_PASSWORD=-", "--set-file", "NNAME=-"}).status, 2) << "standard input read twice";
    const Made missing = Make({"-e", "Harbor", "--set-file", "ZARO_PASSWORD=" + directory.file("none")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.error, "qv7resp-make: error: " + directory.file("none") + " (--set-file ZARO_PASSWORD): No such file or directory\n");
    EXPECT_EQ(Make({"-e", "Harbor", "--set-file", "ZARO_PASSWORD"}).status, 2);
}

// What others on the machine can see: the generator's command line while it runs, the file it
// writes, and a preview on the terminal.
TEST(Make, APasswordStaysOutOfOthersSight)
{
    TemporaryDirectory directory;
    const std::string make = QV7RESP_MAKE;
    const std::string fifo = directory.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string output = directory.file("new.rsp");

    // The generator waits on the FIFO for its value, so its command line is read while it runs.
    const std::string commandLine = Shell("umask 022; '" + make + "' -e Harbor --set-file ZARO_PASSWORD='" + fifo + "' -o '" + output +
                                          "' & for i in $(seq 500); do tr '\\0' ' ' </proc/$!/cmdline | grep -q set-file && break; sleep 0.01; done; "
                                          "tr '\\0' ' ' </proc/$!/cmdline; echo '" +
                                          kPassword + "' >'" + fifo + "'; wait");
    EXPECT_NE(commandLine.find("--set-file ZARO_PASSWORD="), std::string::npos) << "the command line was not read: " << commandLine;
    EXPECT_EQ(commandLine.find(kPassword), std::string::npos) << commandLine;
    EXPECT_EQ(PasswordLine(ReadFile(output)), "ZARO_PASSWORD      = " + kPassword);
    EXPECT_EQ(PermissionsOf(output), 0600u) << "under umask 022";

    // A replaced file loses what group and others had, and keeps a stricter mode.
    const std::string value = directory.file("password");
    std::ofstream(value) << kPassword;
    for (const auto& [before, after] : {std::pair<mode_t, mode_t>{0664, 0600}, {0400, 0400}}) {
        ASSERT_EQ(chmod(output.c_str(), before), 0);
        EXPECT_EQ(Make({"-e", "Harbor", "--set-file", "ZARO_PASSWORD=" + value, "-o", output, "--force"}).status, 0);
        EXPECT_EQ(PermissionsOf(output), after) << std::oct << before;
    }
    ASSERT_EQ(chmod(output.c_str(), 0644), 0);
    EXPECT_EQ(Make({"-e", "Harbor", "-o", output, "--force"}).status, 0);
    EXPECT_EQ(PermissionsOf(output), 0644u) << "a file without a password keeps its mode";

    // A preview on a terminal hides it, unless asked; one into a pipe is the file itself.
    ChildOptions terminal;
    terminal.outputOnTerminal = true;
    const std::vector<std::string> preview = {QV7RESP_MAKE, "-e", "Harbor", "--set-file", "ZARO_PASSWORD=" + value};
    EXPECT_EQ(PasswordLine(RunChild(preview, terminal).standardOutput), "ZARO_PASSWORD      = ********");
    std::vector<std::string> shown = preview;
    shown.push_back("--show-secrets");
    EXPECT_EQ(PasswordLine(RunChild(shown, terminal).standardOutput), "ZARO_PASSWORD      = " + kPassword);
    EXPECT_EQ(PasswordLine(RunChild(preview, {}).standardOutput), "ZARO_PASSWORD      = " + kPassword);
}

// What an exception let pass the check but the writer has no place for is refused by name, never
// dropped or changed; a file not read to its end is refused.
TEST(Make, RefusesWhatItCannotKeepOfAnEarlierFile)
{
    TemporaryDirectory directory;
    const std::string exception = "* qv7resp-check: ignore ";
    const std::string solo = ReadFile(std::string(QV7RESP_SOURCE_DIR) + "/examples/solo.rsp");
    std::string manyWarnings;
    for (int i = 0; i < 120; ++i)
        manyWarnings += exception + "value-range\r\n";  // a warning each: no reason
    struct EarlierCase {
        const char* name;
        std::string from, to;  // a line of the example, and what stands there instead
        int status;
        std::string error;     // or, for status 0, what the file written holds
    };
    const EarlierCase cases[] = {
        {"an option's other word", "CFGUPDATE         = AUTO", exception + "option-value -- the installer takes Y\r\nCFGUPDATE = Y", 1,
         "8: \"CFGUPDATE = Y\" has no place in the file written (an exception let it pass the check); remove the line\n"},
        {"a component of no edition", "COMP              = Manuals", exception + "unknown-component -- next release\r\nCOMP = Future Tool", 1,
         "6: \"COMP = Future Tool\" has no place in the file written (an exception let it pass the check); remove the line\n"},
        {"a keyword given twice", "*ZARO_OWNER        = char(64)", "ZARO_OWNER = a\r\n" + exception + "repeated -- two\r\nZARO_OWNER = b", 1,
         "13: \"ZARO_OWNER = b\" has no place in the file written (an exception let it pass the check); remove the line\n"},
        {"an install directory the rules refuse", "FILE              = C:\\ROZAVA", exception + "directory -- a share\r\nFILE = C:ROZAVA", 0,
         exception + "directory -- a share\r\nFILE = C:ROZAVA\r\n"},
        {"more problems than are read", "SAVEBACKUP", manyWarnings + "SAVEBACKUP", 1, ""},
    };
    for (const EarlierCase& c : cases) {
        std::string file = solo;
        const std::size_t at = file.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.name;
        file.replace(at, c.from.size(), c.to);
        const std::string earlier = directory.file("earlier.rsp");
        std::ofstream(earlier, std::ios::binary | std::ios::trunc) << file;

        const Made made = Make({"--from", earlier});

        EXPECT_EQ(made.status, c.status) << c.name << ": " << made.error;
        if (c.status == 0)
            EXPECT_NE(made.output.find(c.error), std::string::npos) << c.name << ": the excepted line was not kept";
        else if (!c.error.empty())
            EXPECT_EQ(made.error, "qv7resp-make: error: " + earlier + ":" + c.error) << c.name;
        else
            EXPECT_NE(made.error.find("too many problems: the file was not read to its end"), std::string::npos) << made.error;
    }
}

// An exception comment of an earlier file stays before its assignment, and lets its value pass.
TEST(Make, KeepsExceptionCommentsThroughFrom)
{
    TemporaryDirectory directory;
    const std::string earlier = directory.file("earlier.rsp");
    const std::string exception = "* qv7resp-check: ignore value-range -- the lab machine traces everything";
    std::string file = Make({"-e", "Harbor", "-s", "DIAGLEVEL=3"}).output;
    const std::size_t line = file.find("DIAGLEVEL");
    file.insert(line, exception + "\r\n");
    file.replace(file.find("= 3", line), 3, "= 9");
    std::ofstream(earlier, std::ios::binary) << file;

    const Made made = Make({"--from", earlier, "-s", "NNAME=LAB"});

    EXPECT_EQ(made.status, 0) << made.error;
    EXPECT_NE(made.output.find(exception + "\r\nDIAGLEVEL          = 9\r\n"), std::string::npos) << made.output;
    EXPECT_NE(made.output.find("NNAME              = LAB\r\n"), std::string::npos);
    const std::string again = directory.file("again.rsp");
    std::ofstream(again, std::ios::binary) << made.output;
    EXPECT_EQ(RunChild({QV7RESP_CHECK, again}, {}).exitStatus, 0);

    // An exception is never moved to another line: one whose line goes is left out, and said so.
    const std::string share = "* qv7resp-check: ignore directory -- a share";
    file.insert(file.find("FILE"), share + "\r\n");
    std::ofstream(earlier, std::ios::binary | std::ios::trunc) << file;
    const Made noDirectory = Make({"--from", earlier, "--no-directory"});
    EXPECT_EQ(noDirectory.status, 0) << noDirectory.error;
    EXPECT_EQ(noDirectory.output.find(share), std::string::npos);
    EXPECT_EQ(noDirectory.error, "qv7resp-make: warning: \"" + share + "\" is left out: the line it stood before is not written\n");
}

}  // namespace
