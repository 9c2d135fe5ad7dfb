// The checker as a pre-commit hook: the real pre-commit framework, installed in a scratch
// repository, runs the hook this project's .pre-commit-hooks.yaml declares on each commit.
#include "child_process.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

const std::string kGood = "* OXM QV7 for Korvo - Harbor\r\n\r\nFILE              = C:\\ROZAVA\r\nCOMP              = Harbor\r\n"
                          "OVERWRITE         = YES\r\nCFGUPDATE         = AUTO\r\nSAVEBACKUP        = NO\r\n\r\nDIAGLEVEL          = 3\r\n";

std::string Folder(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

// The block of the README indented by four spaces that begins with `first`, as a file holds it.
std::string ReadmeBlock(const std::string& first)
{
    const std::string readme = ReadFile(std::string(QV7RESP_SOURCE_DIR) + "/README.md");
    std::size_t at = readme.find("\n    " + first + "\n");
    EXPECT_NE(at, std::string::npos) << first << " is not in the README";
    if (at == std::string::npos)
        return {};
    std::string block;
    for (++at; at < readme.size() && readme.compare(at, 4, "    ") == 0;) {
        const std::size_t end = readme.find('\n', at);
        block += readme.substr(at + 4, end - at - 4) + "\n";
        at = end + 1;
    }
    return block;
}

// What git and the hooks run with: a home of the test's own, and no system settings.
ChildOptions GitOptions(const TemporaryDirectory& directory)
{
    ChildOptions options;
    options.set = {{"PATH", Folder(QV7RESP_CHECK) + ":/usr/bin:/bin"},
                   {"HOME", directory.path()},
                   {"PRE_COMMIT_HOME", directory.file("cache")},
                   {"GIT_AUTHOR_NAME", "Tester"},
                   {"GIT_AUTHOR_EMAIL", "tester@example.org"},
                   {"GIT_COMMITTER_NAME", "Tester"},
                   {"GIT_COMMITTER_EMAIL", "tester@example.org"},
                   {"GIT_CONFIG_NOSYSTEM", "1"}};
    options.deadlineSeconds = 120;
    return options;
}

// Commits a good file through the hook installed in `repository`, then a bad one.
void ExpectTheHookRefusesABadFile(const std::string& repository, const ChildOptions& options, const std::string& preCommit)
{
    std::string bad = kGood;
    bad.replace(bad.find("DIAGLEVEL          = 3"), 22, "DIAGLEVEL          = 9");
    const auto run = [&](const std::string& script) {
        return RunChild({"/bin/bash", "-c", "set -e; cd '" + repository + "'; " + script}, options);
    };
    std::ofstream(repository + "/good.rsp", std::ios::binary) << kGood;
    std::ofstream(repository + "/notes.txt") << "DIAGLEVEL = 9\n";
    const ChildResult installed = run("git init -q . && " + preCommit + " install && git add .");
    ASSERT_EQ(installed.exitStatus, 0) << installed.standardOutput << installed.standardError;

    // A commit of good files passes the hook; one with a bad response file is refused.
    const ChildResult passed = run("git commit -m good 2>&1");
    EXPECT_EQ(passed.exitStatus, 0) << passed.standardOutput;
    EXPECT_NE(passed.standardOutput.find("qv7resp-check"), std::string::npos) << passed.standardOutput;
    EXPECT_NE(passed.standardOutput.find("Passed"), std::string::npos) << passed.standardOutput;

    std::ofstream(repository + "/bad.rsp", std::ios::binary) << bad;
    std::ofstream(repository + "/notes.txt") << "DIAGLEVEL = 8\n";
    const ChildResult failed = run("git add . && git commit -m bad 2>&1");
    EXPECT_EQ(failed.exitStatus, 1) << failed.standardOutput;
    EXPECT_NE(failed.standardOutput.find("bad.rsp:9:22: error: the value \"9\" of DIAGLEVEL is out of its range 0 - 4 [value-range]"),
              std::string::npos)
        << failed.standardOutput;
    EXPECT_EQ(failed.standardOutput.find("good.rsp:"), std::string::npos) << "only the bad file is at fault";
    EXPECT_EQ(failed.standardOutput.find("notes.txt"), std::string::npos) << "only response files are checked";
}

}  // namespace

// The hook, as the README's block declares it (a local hook) and from the project's manifest (a
// hook repository at a commit), refuses a commit with a bad response file and lets a good one by.
TEST(PreCommit, TheHookRefusesACommitWithABadResponseFile)
{
    const std::string preCommit = "/usr/bin/pre-commit";
    ASSERT_EQ(access(preCommit.c_str(), X_OK), 0) << "pre-commit is not installed: ./test installs it";
    for (const bool fromTheReadme : {true, false}) {
        SCOPED_TRACE(fromTheReadme ? "the README's local hook" : "the project's manifest");
        TemporaryDirectory directory;
        const std::string repository = directory.file("answers");
        const ChildOptions options = GitOptions(directory);
        std::string config;
        if (fromTheReadme) {
            ASSERT_EQ(RunChild({"/bin/mkdir", repository}, {}).exitStatus, 0);
            config = ReadmeBlock("repos:");
        } else {
            // The hook's repository as the framework fetches it: the project's manifest, committed.
            const std::string hooks = directory.file("hooks");
            ASSERT_EQ(RunChild({"/bin/mkdir", hooks, repository}, {}).exitStatus, 0);
            std::ofstream(hooks + "/.pre-commit-hooks.yaml") << ReadFile(std::string(QV7RESP_SOURCE_DIR) + "/.pre-commit-hooks.yaml");
            const ChildResult published =
                RunChild({"/bin/bash", "-c", "set -e; cd '" + hooks + "'; git init -q .; git add .; git commit -qm hooks; git rev-parse HEAD"}, options);
            ASSERT_EQ(published.exitStatus, 0) << published.standardError;
            const std::string revision = published.standardOutput.substr(0, published.standardOutput.find('\n'));
            config = "repos:\n  - repo: " + hooks + "\n    rev: " + revision + "\n    hooks:\n      - id: qv7resp-check\n";
        }
        std::ofstream(repository + "/.pre-commit-config.yaml") << config;
        ExpectTheHookRefusesABadFile(repository, options, preCommit);
    }
}

// Git's core.autocrlf=input turns a response file's CR LF into LF in the repository, so that a
// fresh checkout fails the checker; the README's .gitattributes line keeps every byte.
TEST(PreCommit, TheReadmesGitAttributesKeepResponseFilesCrLf)
{
    const std::string attributes = ReadmeBlock("*.rsp -text");
    ASSERT_EQ(attributes, "*.rsp -text\n");
    for (const bool withTheLine : {true, false}) {
        SCOPED_TRACE(withTheLine ? "with the line" : "without it");
        TemporaryDirectory directory;
        const ChildOptions options = GitOptions(directory);
        const std::string repository = directory.file("answers");
        const std::string clone = directory.file("clone");
        ASSERT_EQ(RunChild({"/bin/mkdir", repository}, {}).exitStatus, 0);
        std::ofstream(repository + "/good.rsp", std::ios::binary) << kGood;
        if (withTheLine)
            std::ofstream(repository + "/.gitattributes") << attributes;
        const ChildResult committed = RunChild({"/bin/bash", "-c",
                                                "set -e; cd '" + repository + "'; git init -q .; git config core.autocrlf input; "
                                                "git add . 2>/dev/null; git commit -qm answers; git clone -q . '" + clone + "'"},
                                               options);
        ASSERT_EQ(committed.exitStatus, 0) << committed.standardError;
        EXPECT_EQ(ReadFile(clone + "/good.rsp") == kGood, withTheLine);
        const ChildResult checked = RunChild({QV7RESP_CHECK, "--no-config", "-W", clone + "/good.rsp"}, {});
        EXPECT_EQ(checked.exitStatus, withTheLine ? 0 : 1) << checked.standardOutput;
    }
}
