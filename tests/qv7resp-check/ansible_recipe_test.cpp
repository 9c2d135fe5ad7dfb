// The README's Ansible recipe, run by the real ansible-playbook on this machine: a good value
// installs the file with CR LF line ends and mode 0600, a bad one fails the task and keeps the file
// that was there.
#include "child_process.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The README's template task, its lines as they stand in the README without their indent.
std::string ReadmeTemplateTask()
{
    // Read from the source tree, so the test runs the text users copy and a change to the README
    // is tested with it.
    const std::string readme = ReadFile(std::string(QV7RESP_SOURCE_DIR) + "/README.md");
    const std::size_t start = readme.find("    - ansible.builtin.template:\n");
    if (start == std::string::npos)
        return {};
    std::istringstream lines(readme.substr(start));
    std::string task;
    // Takes lines while they keep the four-space indent and drops those four; the first line with
    // less, an empty one included, ends the task.
    for (std::string line; std::getline(lines, line) && line.rfind("    ", 0) == 0;)
        task += line.substr(4) + "\n";
    return task;
}

std::string Folder(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

}  // namespace

// Plays one task twice into the same place: diaglevel 3 must install the file, then 9 must fail
// and leave the bytes of the first run.
TEST(AnsibleRecipe, InstallsACheckedFileWithCrLfAndKeepsTheOldOneOnABadValue)
{
    ASSERT_EQ(access("/usr/bin/ansible-playbook", X_OK), 0) << "ansible-core is not installed: ./test installs it";
    std::string task = ReadmeTemplateTask();
    ASSERT_NE(task.find("newline_sequence"), std::string::npos) << task;
    TemporaryDirectory directory;
    const std::string installed = directory.file("install/harbor.rsp");
    ASSERT_EQ(mkdir(directory.file("install").c_str(), 0755), 0);
    // 23 is the length of the README's path, so exactly that path gives way to one in the
    // temporary directory; were it absent, replace() would throw.
    task.replace(task.find("/srv/install/harbor.rsp"), 23, installed);

    // The template has bare LF line ends, so the CR LF found in the installed file can only come
    // from the task. The unnamed stream closes at the end of the statement, before the playbook
    // reads it.
    std::ofstream(directory.file("harbor.rsp.j2")) << "* OXM QV7 for Korvo - Harbor\n\nFILE              = C:\\ROZAVA\n"
                                                      "COMP              = Harbor\nOVERWRITE         = YES\nCFGUPDATE         = AUTO\n"
                                                      "SAVEBACKUP        = NO\n\nDIAGLEVEL          = {{ diaglevel }}\n";
    std::string playbook = "- hosts: localhost\n  connection: local\n  gather_facts: false\n  tasks:\n";
    std::istringstream lines(task);
    // The task goes four spaces in, below "tasks:", because YAML nests by indent.
    for (std::string line; std::getline(lines, line);)
        playbook += "    " + line + "\n";
    std::ofstream(directory.file("site.yml")) << playbook;

    ChildOptions options;
    // The folder of the built checker leads PATH, so a bare program name in the task finds it
    // first. HOME and both Ansible temporary folders stay inside the test's directory.
    options.set = {{"PATH", Folder(QV7RESP_CHECK) + ":/usr/bin:/bin"},
                   {"HOME", directory.path()},
                   {"ANSIBLE_LOCAL_TEMP", directory.file("ansible-local")},
                   {"ANSIBLE_REMOTE_TEMP", directory.file("ansible-remote")},
                   {"ANSIBLE_NOCOLOR", "1"},
                   {"ANSIBLE_PYTHON_INTERPRETER", "/usr/bin/python3"},
                   {"LC_ALL", "C.UTF-8"}};
    options.deadlineSeconds = 120;
    const auto play = [&](const char* diaglevel) {
        return RunChild({"/usr/bin/ansible-playbook", "-i", "localhost,", directory.file("site.yml"), "-e", std::string("diaglevel=") + diaglevel},
                        options);
    };

    const ChildResult good = play("3");
    ASSERT_EQ(good.exitStatus, 0) << playbook << good.standardOutput << good.standardError;
    const std::string written = ReadFile(installed);
    EXPECT_NE(written.find("DIAGLEVEL          = 3\r\n"), std::string::npos) << written;
    std::size_t bareLineFeeds = 0;
    // Counts each LF at the very start or without a CR before it; "a\nb\r\n" would count 1.
    for (std::size_t at = 0; at < written.size(); ++at)
        bareLineFeeds += written[at] == '\n' && (at == 0 || written[at - 1] != '\r');
    EXPECT_EQ(bareLineFeeds, 0u) << "every line ends with CR LF";
    struct stat status {};
    ASSERT_EQ(stat(installed.c_str(), &status), 0);
    // The mask drops the file-type bits but keeps setuid, setgid and sticky, so those must be
    // clear too.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(RunChild({QV7RESP_CHECK, installed}, {}).exitStatus, 0) << "the file installed checks clean, warnings included";

    const ChildResult bad = play("9");
    EXPECT_NE(bad.exitStatus, 0) << bad.standardOutput;
    EXPECT_NE(bad.standardOutput.find("out of its range 0 - 4"), std::string::npos) << bad.standardOutput;
    // Compared with the bytes read after the good run, so even a partial overwrite would show.
    EXPECT_EQ(ReadFile(installed), written) << "the file in place is kept";
}
