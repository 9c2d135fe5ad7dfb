// Runs a program, or one test case of this test program, in a child process: with the
// environment, limits and signal dispositions a user's start would give it, apart from the ones
// this test process has.
#pragma once

#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ChildOptions {
    std::vector<std::pair<std::string, std::string>> set;  // environment variables to set
    std::vector<std::string> unset;                        // and to remove
    std::optional<rlim_t> fileSizeLimit;                   // RLIMIT_FSIZE, in bytes
    int deadlineSeconds = 60;                              // then the child is killed
    bool asOrdinaryUser = false;                           // when this process is root, the child
                                                           // runs as nobody, whom permissions bind:
                                                           // a copy of the program, which nobody
                                                           // can reach wherever the build is
    bool outputOnTerminal = false;                         // standard output is a terminal (a
                                                           // pseudo-terminal in raw mode)
    std::function<void()> whileRunning;                    // runs here once the child has started;
                                                           // the child is waited for after it
    std::string preload;                                   // a library the child loads before all
                                                           // others (LD_PRELOAD)
    std::vector<std::string> runUnder;                     // a program (its full path) and its
                                                           // arguments that start the child's
                                                           // own command, such as a tracer
};

struct ChildResult {
    bool exited = false;      // ended by exit(), not by a signal
    int exitStatus = -1;
    int signal = 0;           // the signal that ended it
    bool timedOut = false;
    std::string standardOutput;
    std::string standardError;
};

// Runs `argv` with this process's environment changed by `options`. Every signal starts with its
// default disposition, whatever this process does with it.
ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options);

// Runs the test case `name` ("Suite.Case") of this test program on its own in a child process,
// where InChildProcess() is true. A case meant only for such a child is named DISABLED_..., so
// that ctest does not run it on its own.
ChildResult RunTestCaseInChild(const std::string& name, ChildOptions options);

// True in a child started by RunTestCaseInChild. Test cases meant only for such a child skip
// themselves elsewhere.
bool InChildProcess();
