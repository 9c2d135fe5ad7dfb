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

}  // namespace

TEST(PreCommit, TheHookRefusesACommitWithABadResponseFile)
{
    const std::string preCommit = "/usr/bin/pre-commit";
    ASSERT_EQ(access(preCommit.c_str(), X_OK), 0) << "pre-commit is not installed: ./test installs it";
    TemporaryDirectory directory;
    const std::string repository = directory.file("answers");
    std::string bad = kGood;
    bad.replace(bad.find("DIAGLEVEL          = 3"), 22, "DIAGLEVEL          = 9");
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
    const auto run = [&](const std::string& script) {
        return RunChild({"/bin/bash", "-c", "set -e; cd '" + repository + "'; " + script}, options);
    };
    // The hook's repository as the framework fetches it: the project's manifest, committed.
    const std::string hooks = directory.file("hooks");
    ASSERT_EQ(RunChild({"/bin/mkdir", hooks, repository}, {}).exitStatus, 0);
    std::ofstream(hooks + "/.pre-commit-hooks.yaml") << ReadFile(std::string(QV7RESP_SOURCE_DIR) + "/.pre-commit-hooks.yaml");
    const ChildResult published = RunChild({"/bin/bash", "-c", "set -e; cd '" + hooks + "'; git init -q .; git add .; git commit -qm hooks; git rev-parse HEAD"}, options);
    ASSERT_EQ(published.exitStatus, 0) << published.standardError;
    const std::string revision = published.standardOutput.substr(0, published.standardOutput.find('\n'));
    std::ofstream(repository + "/.pre-commit-config.yaml") << "repos:\n  - repo: " + hooks + "\n    rev: " + revision +
                                                                  "\n    hooks:\n      - id: qv7resp-check\n";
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
