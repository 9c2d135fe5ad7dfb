// Bash completion of the tools, as a user meets it: a real interactive bash on a pseudo-terminal,
// with bash-completion and the tool's completion file loaded, is typed a command line and TAB, and
// the line readline then holds is read back.
#include "child_process.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// One command line to complete. The end of `line` matters: a trailing space means the word was
// finished, while its absence means that more can follow, as after "--cfgupdate=", or that nothing
// was settled.
struct Typed {
    const char* name;
    std::string typed;  // after the program's name and a space
    std::string line;   // the whole line after TAB
    int tabs = 1;
};

// Types each case after `program` into one session of `shell` run in `folder`, the program found
// on the PATH as `path`'s folder gives it.
void ExpectCompletions(const std::string& program, const std::string& path, const std::vector<Typed>& cases, const std::string& folder,
                       const std::string& shell = "bash")
{
    std::string input;
    // Each case becomes one line, the number of TABs first: "--show-" for qv7resp-make gives "1",
    // a tab character, then "qv7resp-make --show-". The typed text must therefore hold no newline.
    for (const Typed& c : cases)
        input += std::to_string(c.tabs) + "\t" + program + " " + c.typed + "\n";
    TemporaryDirectory scratch;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell below opens it.
    std::ofstream(scratch.file("cases")) << input;
    const std::string driver = std::string(QV7RESP_SOURCE_DIR) + "/tests/qv7resp-make/interactive_shell.py";
    const std::string completions = std::string(QV7RESP_SOURCE_DIR) + "/programs/completions/";
    // For bash each program has a completion file of its own name; for another shell one file,
    // named after the shell, serves all the programs.
    const std::string completion = shell == "bash" ? completions + program : completions + shell;
    ChildOptions options;
    // Just the folder of `path` is used, put ahead of the system folders so that the program there
    // is found first. The path must contain a slash for this cut to work.
    options.set = {{"PATH", path.substr(0, path.rfind('/')) + ":/usr/bin:/bin"}};
    // The words after the command string become $0 to $4: driver, shell, completion file, folder
    // and cases. Passing them this way keeps paths with spaces whole without further quoting, and
    // exec makes the exit status that of the driver.
    const ChildResult result = RunChild({"/bin/bash", "-c", "exec /usr/bin/python3 \"$0\" \"$1\" \"$2\" \"$3\" < \"$4\"", driver, shell, completion,
                                         folder, scratch.file("cases")},
                                        options);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    std::istringstream lines(result.standardOutput);
    for (const Typed& c : cases) {
        std::string line;
        // Results are matched to cases by position, one output line each. If a line is missing the
        // rest cannot be paired, so the helper returns; being an ASSERT in a function, it does not
        // end the calling test.
        ASSERT_TRUE(std::getline(lines, line)) << c.name;
        EXPECT_EQ(line, program + " " + c.line) << shell << ": " << c.name;
    }
}

}  // namespace

TEST(Completion, CompletesTheMakersOptionsAndItsOwnCatalogues)
{
    TemporaryDirectory directory;
    std::ofstream(directory.file("zaro.secret")) << "x";
    std::ofstream(directory.file("helm.rsp"), std::ios::binary) << "* OXM QV7 for Korvo - Helm Kit\r\n\r\nCOMP              = Helm Kit\r\n";
    // Where `line` equals `typed`, the TAB must change nothing: "--set" is also the start of
    // "--set-file", and "-c C" has no edition to take components from. The cases with two TABs
    // check that the second one leaves the completed line alone.
    const std::vector<Typed> cases = {
        {"an option", "--show-", "--show-secrets "},
        {"an option's value after '=', its word not broken", "--cfgupdate=m", "--cfgupdate=manual "},
        {"an option taking a value, once and twice", "--cfg", "--cfgupdate=", 2},
        {"options sharing a start", "--set", "--set"},
        {"an edition with a space", "-e Relay\\ S", "-e Relay\\ Solo "},
        {"an edition in quotes, unescaped", "-e 'Relay S", "-e 'Relay Solo' "},
        {"an edition after --edition=", "--edition=Hel", "--edition=Helm\\ Kit "},
        {"the edition's components", "-e 'Helm Kit' -c M", "-e 'Helm Kit' -c Manuals "},
        {"no components without an edition", "-c C", "-c C"},
        {"the edition's keywords", "-e Harbor --set=MAXC", "-e Harbor --set=MAXCAGENTS="},
        {"what to list", "--list k", "--list keywords "},
        {"the edition to list", "--list components Forge", "--list components Forge\\ Kit "},
        {"a file for --set-file KEYWORD=PATH", "--set-file ZARO_PASSWORD=za", "--set-file ZARO_PASSWORD=zaro.secret "},
        {"a keyword typed whole is not doubled", "-e Harbor -s DIAGLEVEL=", "-e Harbor -s DIAGLEVEL="},
        {"nor at a second TAB", "-e Harbor --set MAXA", "-e Harbor --set MAXAGENTS=", 2},
        {"the keywords of the edition of the --from file", "--from helm.rsp -s NNA", "--from helm.rsp -s NNAME="},
    };
    ExpectCompletions("qv7resp-make", QV7RESP_MAKE, cases, directory.path());
}

TEST(Completion, CompletesTheCheckersOptionsRulesAndResponseFiles)
{
    TemporaryDirectory directory;
    // harbor.txt is there to be refused: were it offered too, "h" would stop at the shared start
    // "harbor." instead of becoming "harbor.rsp ".
    for (const char* name : {"harbor.rsp", "harbor.txt", "SOLO.RSP"})
        std::ofstream(directory.file(name)) << "";
    ASSERT_EQ(mkdir(directory.file("site b").c_str(), 0755), 0);
    // In the rule list just the part after the last comma is completed, and the rules before it
    // stay. The folder's space comes back escaped, and its slash has no space after it, so that
    // the path can go on.
    const std::vector<Typed> cases = {
        {"an option taking a value, once and twice", "--fo", "--format=", 2},
        {"a format after '='", "--format=s", "--format=sarif "},
        {"a word after a separate option", "--color n", "--color never "},
        {"the next rule of a list", "--ignore=value-range,wr", "--ignore=value-range,wrong-edition "},
        {"a response file", "h", "harbor.rsp "},
        {"in capitals", "S", "SOLO.RSP "},
        {"a folder", "si", "site\\ b/"},
    };
    ExpectCompletions("qv7resp-check", QV7RESP_CHECK, cases, directory.path());
}

TEST(Completion, CompletesTheEditorsAndTheLanguageServersOptions)
{
    TemporaryDirectory directory;
    std::ofstream(directory.file("harbor.rsp")) << "";
    ExpectCompletions("qv7resp-edit", "/usr/bin/qv7resp-edit", {{"a code page", "--code-page=94", "--code-page=949 "}, {"a file", "h", "harbor.rsp "}},
                      directory.path());
    ExpectCompletions("qv7resp-lsp", "/usr/bin/qv7resp-lsp",
                      {{"an option", "--l", "--log-level="}, {"a level", "--log-level=d", "--log-level=debug "}, {"a short option", "-V", "-V "}},
                      directory.path());
}

// zsh and fish complete the same words the same way: their options read from each program's
// --help, the values from the program's own lists.
TEST(Completion, ZshAndFishCompleteAsBashDoes)
{
    TemporaryDirectory directory;
    for (const char* name : {"harbor.rsp", "harbor.txt"})
        std::ofstream(directory.file(name)) << "";
    std::ofstream(directory.file("kit.rsp"), std::ios::binary) << "* OXM QV7 for Korvo - Helm Kit\r\n\r\nCOMP              = Helm Kit\r\n";
    // MAXC completes under Harbor but stays as typed with kit.rsp, which shows that the keywords
    // follow the edition the file names.
    const std::vector<Typed> make = {
        {"an option", "--show-", "--show-secrets "},
        {"a word after '='", "--cfgupdate=m", "--cfgupdate=manual "},
        {"an edition with a space", "-e Relay\\ S", "-e Relay\\ Solo "},
        {"an edition in quotes", "-e 'Relay S", "-e 'Relay Solo' "},
        {"the edition's components", "-e 'Helm Kit' -c M", "-e 'Helm Kit' -c Manuals "},
        {"the edition's keywords", "-e Harbor -s MAXC", "-e Harbor -s MAXCAGENTS="},
        {"the keywords of the edition of the --from file", "--from kit.rsp -s NNA", "--from kit.rsp -s NNAME="},
        {"and only those", "--from kit.rsp -s MAXC", "--from kit.rsp -s MAXC"},
        {"no operand the program does not take", "-e 'Helm Kit' -c Manuals F", "-e 'Helm Kit' -c Manuals F"},
    };
    const std::vector<Typed> check = {
        {"a format", "--format=s", "--format=sarif "},
        {"a separate word", "--color n", "--color never "},
        {"a response file", "h", "harbor.rsp "},
    };
    // bash runs the same cases as the other two, so one table of expected lines holds for all
    // three shells.
    for (const char* shell : {"bash", "zsh", "fish"}) {
        ExpectCompletions("qv7resp-make", QV7RESP_MAKE, make, directory.path(), shell);
        ExpectCompletions("qv7resp-check", QV7RESP_CHECK, check, directory.path(), shell);
        ExpectCompletions("qv7resp-lsp", QV7RESP_LSP, {{"a level", "--log-level=d", "--log-level=debug "}}, directory.path(), shell);
    }
}

// The options each completion offers are the ones the program's --help lists, long and short, and
// every one it lists.
TEST(Completion, OffersEveryOptionOfTheHelpAndNoOther)
{
    const auto optionsIn = [](const std::string& text, const std::regex& pattern) {
        std::set<std::string> found;
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
            found.insert((*it)[1]);
        return found;
    };
    // The lookahead leaves the space unread, because the next match needs it as its own start:
    // "--format= -V" gives "--format" and "-V". The '=' stays outside the group, so that names
    // compare equal to those of the help.
    const std::regex offeredOption("(?:^|\\s)(--?[A-Za-z][a-z-]*)=?(?=\\s|$)");
    // Groups 1 and 2 take a line such as "  -V, --version", group 3 a long option alone, indented
    // by six spaces. Anchoring at the line's start keeps out options merely mentioned in a
    // description.
    const std::regex helpOption("^  (?:(-[A-Za-z]), )?(--[a-z-]+)|^      (--[a-z-]+)");
    for (const auto& [program, path] : {std::pair<std::string, std::string>{"qv7resp-check", QV7RESP_CHECK},
                                        {"qv7resp-make", QV7RESP_MAKE}, {"qv7resp-lsp", QV7RESP_LSP}, {"qv7resp-edit", QV7RESP_EDIT}}) {
        SCOPED_TRACE(program);
        // The words of the completion's list of options: the compgen -W list that starts with '-'.
        const std::string script = ReadFile(std::string(QV7RESP_SOURCE_DIR) + "/programs/completions/" + program);
        const std::size_t start = script.find("compgen -W '-");
        ASSERT_NE(start, std::string::npos);
        // The 12 skipped characters are "compgen -W '", so the list starts at its first '-'. In
        // "compgen -W '-V --help'" the closing quote is at 21, and 21 - 0 - 12 gives the 9
        // characters between the quotes.
        const std::string list = script.substr(start + 12, script.find('\'', start + 12) - start - 12);
        const std::set<std::string> offered = optionsIn(list, offeredOption);

        std::set<std::string> listed;
        std::istringstream help(RunChild({path, "--help"}, {}).standardOutput);
        for (std::string line; std::getline(help, line);) {
            std::smatch match;
            if (!std::regex_search(line, match, helpOption))
                continue;
            for (int group = 1; group <= 3; ++group) {
                // A group that took no part in the match would otherwise add an empty string to
                // the set.
                if (match[group].matched)
                    listed.insert(match[group]);
            }
        }
        // Comparing whole sets fails both for an option missing from the completion and for one
        // the help does not list; order and repeats do not count.
        EXPECT_EQ(offered, listed);
    }
}
