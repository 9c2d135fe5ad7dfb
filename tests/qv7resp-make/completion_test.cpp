// Bash completion of the tools, as bash runs it: the completion file sourced in a bash child,
// the words of a command line given to the function `complete` names for the program, and the
// offers it leaves in COMPREPLY read back.
#include "child_process.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// What bash would offer for `words`, the last being the one completed; words split as bash
// splits them, "--option=value" into "--option", "=", "value".
std::string Offers(const std::string& program, const std::string& path, const std::vector<std::string>& words,
                   const std::string& folder = "/")
{
    std::string array = "'" + path + "'";
    for (const std::string& word : words)
        array += " '" + word + "'";
    const std::string script = "cd '" + folder + "' && source '" + std::string(QV7RESP_SOURCE_DIR) + "/programs/completions/" + program +
                               "' && function=$(complete -p " + program + " | sed -E 's/.*-F ([^ ]+).*/\\1/') && "
                               "COMP_WORDS=(" + array + ") && COMP_CWORD=" + std::to_string(words.size()) +
                               " && { \"$function\"; printf '%s|' \"${COMPREPLY[@]}\"; }";
    const ChildResult result = RunChild({"/bin/bash", "-c", script}, {});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    return result.standardOutput;
}

TEST(Completion, OffersTheMakersOptionsAndItsOwnCatalogues)
{
    const std::string make = QV7RESP_MAKE;
    struct CompletionCase {
        const char* name;
        std::vector<std::string> words;
        std::string offers;
    };
    const CompletionCase cases[] = {
        {"an option", {"--sh"}, "--show-secrets|"},
        {"options taking a value", {"--set"}, "--set=|--set-file=|"},
        {"an edition", {"-e", "Re"}, "Relay\\ Solo|Relay\\ Hub|"},
        {"an edition after --edition=", {"--edition", "=", "Hel"}, "Helm\\ Kit|"},
        {"the edition's components", {"-e", "Helm Kit", "-c", ""}, "Chart\\ Studio|Manuals|"},
        {"the edition's keywords", {"-e", "Harbor", "--set", "=", "MAXC"}, "MAXCAGENTS=|"},
        {"no components without an edition", {"-c", "C"}, "|"},
        {"an option's words", {"--cfgupdate", "=", ""}, "auto|manual|"},
        {"what to list", {"--list", "k"}, "keywords|"},
        {"the edition to list", {"--list", "components", "Forge"}, "Forge\\ Kit|"},
    };
    for (const CompletionCase& c : cases)
        EXPECT_EQ(Offers("qv7resp-make", make, c.words), c.offers) << c.name;

    // A file for --set-file KEYWORD=PATH.
    TemporaryDirectory directory;
    std::ofstream(directory.file("zaro.secret")) << "x";
    EXPECT_EQ(Offers("qv7resp-make", make, {"--set-file", "ZARO_PASSWORD", "=", "za"}, directory.path()), "zaro.secret|");
}

TEST(Completion, OffersTheCheckersOptionsAndResponseFiles)
{
    TemporaryDirectory directory;
    for (const char* name : {"harbor.rsp", "harbor.txt", "SOLO.RSP"})
        std::ofstream(directory.file(name)) << "";
    const std::string check = QV7RESP_CHECK;
    EXPECT_EQ(Offers("qv7resp-check", check, {"--format", "=", "s"}), "sarif|");
    EXPECT_EQ(Offers("qv7resp-check", check, {"--col"}), "--color=|");
    EXPECT_EQ(Offers("qv7resp-check", check, {"--color", ""}), "auto|always|never|");
    EXPECT_EQ(Offers("qv7resp-check", check, {"--format", "=", "c"}), "checkstyle|");
    EXPECT_EQ(Offers("qv7resp-check", check, {"--ignore", "=", "value-range,wr"}), "value-range,wrong-edition|");
    EXPECT_EQ(Offers("qv7resp-check", check, {""}, directory.path()), "SOLO.RSP|harbor.rsp|");
    EXPECT_EQ(Offers("qv7resp-edit", "qv7resp-edit", {"--code-page", "=", "9"}), "932|936|949|950|");
    EXPECT_EQ(Offers("qv7resp-edit", "qv7resp-edit", {"h"}, directory.path()), "harbor.rsp|");
}

TEST(Completion, OffersTheLanguageServersOptionsAndTheirWords)
{
    EXPECT_EQ(Offers("qv7resp-lsp", "qv7resp-lsp", {"--"}), "--code-page=|--log-level=|--stdio|--help|--version|");
    EXPECT_EQ(Offers("qv7resp-lsp", "qv7resp-lsp", {"--log-level", "=", "d"}), "debug|");
    EXPECT_EQ(Offers("qv7resp-lsp", "qv7resp-lsp", {"--code-page=94"}), "949|");
}

}  // namespace
