/*
 * Starts a program in a forked child, waits for it with a deadline, and collects its output and
 * the way it ended. RunChild prepares arguments, environment and output files in the parent; the
 * child then only resets signals, limits, user and descriptors before it executes the program. The
 * parent polls until the child ends or is killed, and reads the output back afterwards, or during
 * the run when it goes to a terminal. RunTestCaseInChild takes the same path with this test
 * program itself, marked by an environment variable that InChildProcess looks for.
 */
#include "child_process.h"

#include "temporary_directory.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program.
extern char** environ;

namespace {

const char* const kChildVariable = "QV7RESP_TEST_CHILD";

// Variables that are to be replaced or removed are left out of the copy first, and the new values
// are appended after it. Two entries of one name would leave it to the child's lookup which value
// counts.
std::vector<std::string> ChildEnvironment(const ChildOptions& options)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        const std::string name = variable.substr(0, variable.find('='));
        // An inherited LD_PRELOAD is dropped only when the options name a library; otherwise it
        // passes to the child.
        bool replaced = !options.preload.empty() && name == "LD_PRELOAD";
        for (const std::string& unset : options.unset)
            replaced = replaced || unset == name;
        for (const auto& [setName, value] : options.set)
            replaced = replaced || setName == name;
        if (!replaced)
            environment.push_back(variable);
    }
    for (const auto& [name, value] : options.set)
        environment.push_back(name + "=" + value);
    // Adds to an existing value instead of replacing it: "ASAN_OPTIONS=a=1" becomes
    // "ASAN_OPTIONS=a=1:detect_leaks=0". The search runs over the new environment, so a value from
    // options.set is extended too.
    const auto addSanitizerOption = [&](const std::string& option) {
        const auto sanitizer = std::find_if(environment.begin(), environment.end(),
                                            [](const std::string& v) { return v.rfind("ASAN_OPTIONS=", 0) == 0; });
        if (sanitizer == environment.end())
            environment.push_back("ASAN_OPTIONS=" + option);
        else
            *sanitizer += ":" + option;
    };
    // The leak checker of a sanitized build cannot run under a tracer, and would fail the child.
    if (!options.runUnder.empty())
        addSanitizerOption("detect_leaks=0");
    // A sanitized program refuses to start with a library loaded before the sanitizer's own.
    if (!options.preload.empty()) {
        environment.push_back("LD_PRELOAD=" + options.preload);
        addSanitizerOption("verify_asan_link_order=0");
    }
    return environment;
}

// The pointers lead into the strings themselves, so the vector must outlive them and stay
// unchanged until execve. The null at the end is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The child wrote through a duplicate of this descriptor and so moved the shared offset to the
// end; without the seek nothing would be read. Closing the last descriptor frees the file, which
// has no name any more.
std::string ReadAndRemove(int fd)
{
    std::string content;
    lseek(fd, 0, SEEK_SET);
    char chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
        content.append(chunk, static_cast<std::size_t>(n));
    close(fd);
    return content;
}

// The name is removed at once, so the file disappears with its last descriptor even if the test
// process dies.
int AnonymousFile()
{
    char name[] = "/tmp/qv7resp-child-XXXXXX";
    const int fd = mkstemp(name);
    unlink(name);
    return fd;
}

// A copy of `program` that every user may run, in a folder of its own of mode 0755: the build's
// own may lie below a folder that only its owner may enter (a clone in /root).
class ProgramCopy {
public:
    // The folder is made first: it is the first member.
    explicit ProgramCopy(const std::string& program) : path_(copy(program)) { chmod(folder_.path().c_str(), 0755); }

    const std::string& path() const { return path_; }

    // A copy of `file` beside the program's, for it to load.
    std::string copy(const std::string& file) const
    {
        const std::string to = folder_.file(std::filesystem::path(file).filename().string());
        std::error_code error;
        std::filesystem::copy_file(file, to, error);
        chmod(to.c_str(), 0755);
        return to;
    }

private:
    TemporaryDirectory folder_;
    std::string path_;
};

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options)
{
    // Everything the child needs is made before the fork: between fork and exec only calls that
    // are safe in a copy of a threaded process are made.
    const bool asOrdinaryUser = options.asOrdinaryUser && geteuid() == 0;
    // Declared at function level so that the copied program and library stay on disk until the
    // child has ended.
    std::unique_ptr<ProgramCopy> copy;
    std::vector<std::string> arguments = options.runUnder;
    arguments.insert(arguments.end(), argv.begin(), argv.end());
    ChildOptions reachable = options;
    if (asOrdinaryUser && !argv.empty()) {
        copy = std::make_unique<ProgramCopy>(argv.front());
        // The program stands right after the runUnder words: with a tracer and one option before
        // it, its index is 2. The tracer itself is not copied.
        arguments[options.runUnder.size()] = copy->path();
        if (!options.preload.empty())
            reachable.preload = copy->copy(options.preload);
    }
    std::vector<std::string> environment = ChildEnvironment(reachable);
    std::vector<char*> argp = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    // Regular files never fill up as a pipe does, so the child cannot block on output that is read
    // only after its end. A fileSizeLimit applies to them as well.
    const int out = AnonymousFile();
    const int err = AnonymousFile();
    const int devNull = open("/dev/null", O_RDONLY);
    int terminal = -1;
    int terminalSide = -1;
    if (options.outputOnTerminal) {
        termios raw {};
        // Raw mode turns off output processing, so a "\n" from the child is not changed into
        // "\r\n".
        cfmakeraw(&raw);
        if (openpty(&terminal, &terminalSide, nullptr, &raw, nullptr) != 0) {
            terminal = terminalSide = -1;
        } else {
            // The flag closes these two at exec. The duplicate made on descriptor 1 does not
            // inherit it and stays open.
            fcntl(terminal, F_SETFD, FD_CLOEXEC);
            fcntl(terminalSide, F_SETFD, FD_CLOEXEC);
        }
    }

    ChildResult result;
    const pid_t pid = fork();
    if (pid == 0) {
        // Exec resets caught signals by itself but keeps ignored ones ignored, so they are set
        // back here. The blocked mask below would survive exec as well.
        struct sigaction defaultAction {};
        defaultAction.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, &defaultAction, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (options.fileSizeLimit) {
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Groups, then group, then user: once setuid has given up root, the other two calls would
        // be refused. Status 126 marks a failure here, 127 a failed exec.
        if (asOrdinaryUser) {
            const gid_t nogroup = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(65534) != 0)
                _exit(126);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        dup2(devNull, 0);
        dup2(options.outputOnTerminal ? terminalSide : out, 1);
        dup2(err, 2);
        execve(argp[0], argp.data(), envp.data());
        // _exit skips the exit handlers and the buffered output copied from the parent, which exit
        // would run and write a second time.
        _exit(127);
    }
    close(devNull);
    if (terminalSide >= 0)
        close(terminalSide);
    if (pid < 0) {
        result.standardError = std::strerror(errno);
        close(out);
        close(err);
        return result;
    }
    // The clock starts before whileRunning, so the time that function takes counts against the
    // deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.deadlineSeconds);
    if (options.whileRunning)
        options.whileRunning();
    int status = 0;
    // What the child writes to its terminal is read as it comes, so that a full terminal never
    // stops it.
    std::string onTerminal;
    // With a timeout of 0 this takes what is there and returns at once. Without a terminal the
    // descriptor is -1 and the loop does not run.
    const auto readTerminal = [&](int timeout) {
        pollfd ready{terminal, POLLIN, 0};
        char chunk[4096];
        while (terminal >= 0 && poll(&ready, 1, timeout) == 1) {
            const ssize_t n = read(terminal, chunk, sizeof chunk);
            if (n <= 0)
                break;
            onTerminal.append(chunk, static_cast<std::size_t>(n));
        }
    };
    while (waitpid(pid, &status, WNOHANG) == 0) {
        readTerminal(0);
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            // SIGKILL cannot be caught or ignored, so the blocking wait after it ends, and it
            // collects the child so that no zombie is left.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.exited = WIFEXITED(status);
    result.exitStatus = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // Takes what the child wrote between the last poll and its end.
    readTerminal(0);
    if (terminal >= 0)
        close(terminal);
    result.standardOutput = options.outputOnTerminal ? onTerminal : ReadAndRemove(out);
    if (options.outputOnTerminal)
        close(out);
    result.standardError = ReadAndRemove(err);
    return result;
}

ChildResult RunTestCaseInChild(const std::string& name, ChildOptions options)
{
    // The options came by value, so the caller's own set is not changed.
    options.set.emplace_back(kChildVariable, "1");
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    // The filter names one case, and disabled cases are let through because those meant for a
    // child carry that prefix.
    return RunChild({self, "--gtest_filter=" + name, "--gtest_also_run_disabled_tests", "--gtest_brief=1"}, options);
}

bool InChildProcess()
{
    const char* value = std::getenv(kChildVariable);
    return value != nullptr && std::strcmp(value, "1") == 0;
}
