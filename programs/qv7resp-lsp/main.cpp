// qv7resp-lsp: the checker and the catalogue inside any text editor, as a language server on
// standard input and output.
#include "core/base/code_page.h"
#include "core/base/files.h"
#include "language_server.h"
#include "message_reader.h"
#include "tool_support/command_line.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <getopt.h>
#include <unistd.h>

namespace {

constexpr ToolName kTool = {"qv7resp-lsp", "1.0"};

struct Options {
    // 0 means not given; ParseOptions puts the environment's code page in its place before it
    // returns.
    ULONG codePage = 0;
    LogLevel logLevel = LogLevel::Error;
};

void PrintUsage()
{
    std::printf("Usage: %s [OPTION]...\n"
                "Serve the Language Server Protocol on standard input and output: an editor\n"
                "starts it to check, complete and format qv7resp response files.\n"
                "\n"
                "      --code-page=CP        read documents in code page CP (437, 932, 936, 949\n"
                "                            or 950) unless the editor's settings name one;\n"
                "                            the default is the locale's\n"
                "      --log-level=LEVEL     what goes to standard error: 'error' (the default:\n"
                "                            one line per fault), 'info' (each request too)\n"
                "                            or 'debug' (every message received)\n"
                "      --stdio               serve on standard input and output (always done;\n"
                "                            taken for the editors that pass it)\n"
                "  -h, --help                show this help and exit\n"
                "  -V, --version             show the version and exit\n"
                "\n"
                "Exit status: 0 after the editor's shutdown and exit, 1 when the input ends or\n"
                "breaks before them, 2 for a usage error or an output that cannot be written.\n",
                kTool.program);
}

Options ParseOptions(int argc, char** argv)
{
    // Numbering from 256 keeps the long-only options clear of every character getopt_long can
    // return, such as 'h', ':' and '?'.
    enum { kCodePage = 256, kLogLevel, kStdio };
    static const option kLongOptions[] = {
        {"code-page", required_argument, nullptr, kCodePage},
        {"log-level", required_argument, nullptr, kLogLevel},
        {"stdio", no_argument, nullptr, kStdio},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    // getopt's own messages are silenced, and the leading ':' of the option string makes a missing
    // argument come back as ':' instead of '?'. Both reach the default case, where OptionError
    // gets the code.
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, ":hV", kLongOptions, nullptr)) != -1;) {
        switch (c) {
        case kCodePage: options.codePage = CodePageOption(kTool, optarg); break;
        case kLogLevel: {
            constexpr LogLevel kLevels[] = {LogLevel::Error, LogLevel::Info, LogLevel::Debug};
            // The result of WordOption indexes kLevels, so the words and the levels must stay in
            // the same order: "info" is word 1 and picks LogLevel::Info.
            options.logLevel = kLevels[WordOption(kTool, "--log-level", optarg, {"error", "info", "debug"})];
            break;
        }
        case kStdio: break;
        case 'h': PrintUsage(); std::exit(0);
        case 'V': PrintVersion(kTool);
        default: OptionError(kTool, c, argv, kLongOptions);
        }
    }
    // getopt_long has moved any operands behind the options by now, so whatever is left from
    // optind on is an argument the program does not take.
    if (optind < argc)
        UsageError(kTool, "unexpected argument " + Quoted(argv[optind]));
    // Done after the loop so that the environment is consulted only when no --code-page was given.
    if (options.codePage == 0)
        options.codePage = CodePageOfEnvironment();
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    // An editor that goes away closes the pipe: the write fails with EPIPE and we end, instead of
    // being ended by the signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Set up before the options are parsed, because --help prints to standard output and exits
    // from inside ParseOptions.
    CheckStandardOutputAtExit(kTool, 2);
    const Options options = ParseOptions(argc, argv);

    const auto log = [&](LogLevel level, const std::string& text) {
        // Relies on LogLevel running from Error to Debug: at Info, a Debug text is dropped because
        // 2 > 1, while an Error, being 0, passes at every level.
        if (level > options.logLevel)
            return;
        const char* kind = level == LogLevel::Error ? "error: " : "";
        // Standard output carries the protocol, so a log line written there would corrupt the
        // framing for the editor.
        std::fprintf(stderr, "%s: %s%s\n", kTool.program, kind, text.c_str());
    };
    // Set at the first failed write and never cleared: the remaining answers of the batch are
    // dropped and the fault is logged once.
    bool outputFailed = false;
    const auto send = [&](const std::string& content) {
        if (outputFailed)
            return;
        // The length counts bytes, not characters, and leaves out the header itself: the content
        // "{}" is sent as "Content-Length: 2", an empty line and the two bytes.
        const std::string header = "Content-Length: " + std::to_string(content.size()) + "\r\n\r\n";
        if (!WriteAllBytes(STDOUT_FILENO, header) || !WriteAllBytes(STDOUT_FILENO, content)) {
            log(LogLevel::Error, std::string("standard output: ") + std::strerror(errno));
            outputFailed = true;
        }
    };
    // Both lambdas hold references to locals of main, so those locals are declared before the
    // server and outlive it.
    LanguageServer server(options.codePage, send, log);
    MessageReader reader;
    std::vector<char> buffer(64 * 1024);
    std::vector<FramedMessage> batch;
    for (;;) {
        // Returns as soon as some bytes are there, so one read may hold part of a message or
        // several messages; MessageReader keeps the remainder between rounds.
        const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            log(LogLevel::Error, std::string("standard input: ") + std::strerror(errno));
            return 1;
        }
        // An `exit` message would have ended the loop further down, so the end of input here
        // always comes too early and gives status 1. Only the log level depends on whether a
        // message was cut off.
        if (got == 0) {
            if (reader.midMessage())
                log(LogLevel::Error, "the input ended in the middle of a message");
            else
                log(LogLevel::Info, "the input ended before exit");
            return 1;
        }
        reader.feed(buffer.data(), static_cast<std::size_t>(got));
        batch.clear();
        // Everything complete is drained before the server sees any of it, since a cancellation
        // can only reach an earlier request in the same batch.
        while (std::optional<FramedMessage> message = reader.next())
            batch.push_back(std::move(*message));
        server.receive(batch);
        // Tested before outputFailed: if `exit` was handled in the batch whose write failed, the
        // protocol's status is the one returned.
        if (server.ended())
            return server.exitStatus();
        if (outputFailed)
            return 2;
    }
}
