// One convention for every command line of the family: the same mistake gets the same status and
// a message of the same shape from each tool, --help has one layout, --version one form.
#include "child_process.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Tool {
    const char* name;
    const char* path;
    std::vector<std::string> operands;  // what it needs besides the options under test
};

const Tool kTools[] = {
    {"qv7resp-check", QV7RESP_CHECK, {"/dev/null"}},
    {"qv7resp-make", QV7RESP_MAKE, {"-e", "Solo"}},
    {"qv7resp-lsp", QV7RESP_LSP, {}},
    {"qv7resp-edit", QV7RESP_EDIT, {}},
};

// Runs `tool` with its operands, then `arguments`: an option missing its argument is the last word,
// and of two editions the later holds.
ChildResult RunTool(const Tool& tool, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), tool.operands.begin(), tool.operands.end());
    arguments.insert(arguments.begin(), tool.path);
    ChildOptions options;
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.set = {{"QT_QPA_PLATFORM", "xcb"}};
    return RunChild(arguments, options);
}

}  // namespace

// The same mistakes through every tool: status 2, "PROGRAM: " and the mistake, the nearest name
// or the candidates, quoted in double quotes, then GNU's hint to --help.
TEST(CommandLineConvention, EveryToolAnswersTheSameMistakeTheSameWay)
{
    struct Mistake {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;  // after "PROGRAM: "; PROGRAM stands for the tool's name
    };
    const Mistake mistakes[] = {
        {"an unknown option near a known one", {"--code-pgae=437"}, "unknown option \"--code-pgae=437\"; did you mean \"--code-page\"?"},
        {"an unknown option near none", {"--frobnicate"}, "unknown option \"--frobnicate\""},
        {"an unknown short option", {"-Z"}, "unknown option \"-Z\""},
        {"a missing argument", {"--code-page"}, "option \"--code-page\" needs an argument"},
        {"a code page it does not know", {"--code-page=1252"}, "invalid --code-page \"1252\": use 437, 932, 936, 949 or 950"},
    };
    for (const Tool& tool : kTools) {
        for (const Mistake& mistake : mistakes) {
            SCOPED_TRACE(std::string(tool.name) + ": " + mistake.name);
            const ChildResult result = RunTool(tool, mistake.arguments);
            EXPECT_EQ(result.exitStatus, 2);
            EXPECT_EQ(result.standardOutput, "");
            EXPECT_EQ(result.standardError, std::string(tool.name) + ": " + mistake.message + "\nTry '" + tool.name +
                                                " --help' for more information.\n");
        }
    }
}

// An output that cannot be written is the same trouble in every tool: status 2, and said.
TEST(CommandLineConvention, AnOutputThatCannotBeWrittenIsStatusTwoInEveryTool)
{
    for (const Tool& tool : kTools) {
        for (const std::string redirection : {" --help >/dev/full", " --version >&-"}) {
            SCOPED_TRACE(std::string(tool.name) + redirection);
            const ChildResult result = RunChild({"/bin/sh", "-c", std::string(tool.path) + redirection}, {});
            EXPECT_EQ(result.exitStatus, 2);
            EXPECT_NE(result.standardError.find(std::string(tool.name) + ": error: standard output: "), std::string::npos) << result.standardError;
        }
    }
}

// Words in any case; a wrong word named with the nearest; an abbreviation that fits several
// options named with each.
TEST(CommandLineConvention, WordsInAnyCaseAndAmbiguousAbbreviations)
{
    const Tool& check = kTools[0];
    const Tool& make = kTools[1];
    const Tool& lsp = kTools[2];
    EXPECT_EQ(RunTool(check, {"--format=JSON"}).exitStatus, 1) << "a JSON report of /dev/null, which names no edition";
    EXPECT_EQ(RunTool(make, {"--cfgupdate=MANUAL"}).exitStatus, 0);
    EXPECT_EQ(RunTool(lsp, {"--log-level=DEBUG", "--bogus"}).standardError.find("--log-level"), std::string::npos);
    const struct {
        const Tool& tool;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {check, {"--format=jsn"}, "qv7resp-check: invalid --format \"jsn\"; did you mean \"json\"?"},
        {check, {"--color=sometimes"}, "qv7resp-check: invalid --color \"sometimes\": use auto, always or never"},
        {make, {"--save-backup=yess"}, "qv7resp-make: invalid --save-backup \"yess\"; did you mean \"yes\"?"},
        {lsp, {"--log-level=loud"}, "qv7resp-lsp: invalid --log-level \"loud\": use error, info or debug"},
        {check, {"--co=437"}, "qv7resp-check: option \"--co=437\" is ambiguous: it may be \"--code-page\", \"--color\""},
        {make, {"--co=437"}, "qv7resp-make: option \"--co=437\" is ambiguous: it may be \"--component\", \"--code-page\""},
        {make, {"-e", "harbr"}, "qv7resp-make: unknown edition \"harbr\"; did you mean \"Harbor\"?"},
    };
    for (const auto& c : cases) {
        const ChildResult result = RunTool(c.tool, c.arguments);
        EXPECT_EQ(result.exitStatus, 2) << c.message;
        EXPECT_EQ(result.standardError.substr(0, result.standardError.find('\n')), c.message);
    }
}

// One --help layout: descriptions from column 29, lines under 80 columns, an exit-status section;
// --version in the GNU form.
TEST(CommandLineConvention, OneHelpLayoutAndOneVersionForm)
{
    const std::regex optionLine("^  (-[A-Za-z], |    )--[a-z-]+(=[A-Za-z|,\\[\\]=]+)?( [A-Z]+)?(  +)(\\S.*)$");
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        const ChildResult help = RunChild({tool.path, "--help"}, {});
        EXPECT_EQ(help.exitStatus, 0);
        EXPECT_EQ(help.standardOutput.rfind(std::string("Usage: ") + tool.name + " ", 0), 0u);
        EXPECT_NE(help.standardOutput.find("\nExit status: "), std::string::npos);
        std::istringstream lines(help.standardOutput);
        std::size_t options = 0;
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 79u) << line;
            std::smatch match;
            if (std::regex_match(line, match, optionLine) && !match[5].str().empty()) {
                ++options;
                EXPECT_EQ(static_cast<std::size_t>(match.position(5)), 28u) << line;
            }
        }
        EXPECT_GE(options, 3u) << "no option line was recognised";

        const ChildResult version = RunChild({tool.path, "--version"}, {});
        EXPECT_EQ(version.exitStatus, 0);
        EXPECT_EQ(version.standardOutput, std::string(tool.name) + " 1.0\n"
                                                                   "Copyright (C) 2026 The qv7resp developers\n"
                                                                   "License MIT: <https://opensource.org/licenses/MIT>\n"
                                                                   "This is free software: you are free to change and redistribute it.\n"
                                                                   "There is NO WARRANTY, to the extent permitted by law.\n");
    }
}

// Each manual page lists every option --help lists, and names the other programs of the family.
TEST(CommandLineConvention, ManualPagesAgreeWithHelpAndNameEachOther)
{
    const std::regex longOption("--([a-z][a-z-]+)");
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        const std::string manual = ReadFile(std::string(QV7RESP_SOURCE_DIR) + "/docs/man/" + tool.name + ".1");
        ASSERT_FALSE(manual.empty());
        const std::string help = RunChild({tool.path, "--help"}, {}).standardOutput;
        for (std::sregex_iterator it(help.begin(), help.end(), longOption), end; it != end; ++it) {
            std::string escaped = "\\-\\-";
            for (const char c : (*it)[1].str())
                escaped += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(manual.find(escaped), std::string::npos) << (*it)[0] << " is not in the manual";
        }
        const std::string seeAlso = manual.substr(manual.find(".SH SEE ALSO"));
        for (const char* other : {"qv7resp", "qv7resp-check", "qv7resp-make", "qv7resp-edit", "qv7resp-lsp"}) {
            std::string escaped;
            for (const char* c = other; *c != '\0'; ++c)
                escaped += *c == '-' ? std::string("\\-") : std::string(1, *c);
            if (std::string(other) != tool.name) {
                EXPECT_NE(seeAlso.find(".BR " + escaped + " (1)"), std::string::npos) << other;
            }
        }
    }
}
