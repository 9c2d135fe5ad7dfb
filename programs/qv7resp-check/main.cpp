// qv7resp-check: checks filled-in response files before they reach an installation.
#include "core/base/code_page.h"
#include "core/base/code_page_text.h"
#include "core/base/files.h"
#include "core/check/response_checker.h"
#include "tool_support/command_line.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

namespace {

constexpr ToolName kTool = {"qv7resp-check", "1.0"};

enum ExitStatus { kClean = 0, kProblems = 1, kTrouble = 2 };

constexpr std::size_t kDefaultProblemLimit = 200;

struct Options {
    ULONG codePage = 0;
    bool json = false;
    bool warningsAsErrors = false;
    std::size_t problemLimit = kDefaultProblemLimit;
    std::vector<std::string> files;
};

struct CheckedFile {
    std::string name;                       // as given on the command line
    std::vector<Diagnostic> diagnostics;
    std::optional<std::string> unreadable;  // the system's reason, when it could not be read
};

void PrintUsage()
{
    std::printf("Usage: %s [OPTION]... FILE...\n"
                "Check filled-in qv7resp response files; '-' reads standard input.\n"
                "\n"
                "      --code-page=CP        read the files in code page CP (437, 932, 936, 949\n"
                "                            or 950) instead of the one the locale gives\n"
                "  -f, --format=FORMAT       'text' (the default): FILE:LINE:COLUMN: SEVERITY:\n"
                "                            TEXT; 'json': one JSON document with every problem\n"
                "      --max-problems=N      stop checking a file after N problems (default %zu;\n"
                "                            0: never stop)\n"
                "  -W, --warnings-as-errors  count warnings as errors for the exit status\n"
                "  -h, --help                show this help and exit\n"
                "  -V, --version             show the version and exit\n"
                "\n"
                "Exit status: 0 when no file has an error, 1 when one has,\n"
                "2 for a usage error or a file that cannot be read.\n",
                kTool.program, kDefaultProblemLimit);
}

std::size_t ProblemLimitOption(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long limit = std::strtoull(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || errno == ERANGE)
        UsageError(kTool, std::string("invalid --max-problems '") + text + "': use a number, 0 for no limit");
    return static_cast<std::size_t>(limit);
}

Options ParseOptions(int argc, char** argv)
{
    enum { kCodePage = 256, kMaxProblems };
    static const option kLongOptions[] = {
        {"code-page", required_argument, nullptr, kCodePage},
        {"format", required_argument, nullptr, 'f'},
        {"max-problems", required_argument, nullptr, kMaxProblems},
        {"warnings-as-errors", no_argument, nullptr, 'W'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, ":f:WhV", kLongOptions, nullptr)) != -1;) {
        switch (c) {
        case kCodePage: options.codePage = CodePageOption(kTool, optarg); break;
        case 'f':
            if (std::strcmp(optarg, "json") == 0)
                options.json = true;
            else if (std::strcmp(optarg, "text") != 0)
                UsageError(kTool, std::string("invalid format '") + optarg + "': use text or json");
            break;
        case kMaxProblems: options.problemLimit = ProblemLimitOption(optarg); break;
        case 'W': options.warningsAsErrors = true; break;
        case 'h': PrintUsage(); std::exit(kClean);
        case 'V': PrintVersion(kTool);
        default: OptionError(kTool, c, argv);
        }
    }
    for (int i = optind; i < argc; ++i)
        options.files.emplace_back(argv[i]);
    if (options.files.empty())
        UsageError(kTool, "no file to check");
    if (options.codePage == 0)
        options.codePage = CodePageOfEnvironment();
    return options;
}

// Reads the file through the checker in pieces, and stops reading once the checker has stopped.
CheckedFile CheckFile(const std::string& name, const Options& options)
{
    CheckedFile checked{name, {}, std::nullopt};
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        checked.unreadable = std::strerror(errno);
        return checked;
    }
    ResponseChecker checker(options.codePage);
    checker.setProblemLimit(options.problemLimit);
    const int error = ReadInPieces(fd, [&](const char* bytes, std::size_t size) {
        checker.feed(bytes, size);
        return !checker.stopped();
    });
    if (!standardInput)
        close(fd);
    if (error != 0) {
        checked.unreadable = std::strerror(error);
        return checked;
    }
    checked.diagnostics = checker.finish();
    if (checker.stopped()) {
        checked.diagnostics.push_back({checked.diagnostics.back().line, 1, Severity::Error, "",
                                       "too many problems: the check stopped after " + std::to_string(options.problemLimit) +
                                           " (--max-problems=N sets the limit, 0 lifts it)"});
    }
    return checked;
}

const char* SeverityName(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

std::string ShownName(const std::string& name)
{
    return name == "-" ? std::string("<stdin>") : name;
}

void PrintText(const CheckedFile& file)
{
    for (const Diagnostic& d : file.diagnostics)
        std::printf("%s:%zu:%zu: %s: %s\n", ShownName(file.name).c_str(), d.line, d.column, SeverityName(d.severity), d.message.c_str());
}

// Keywords from the files are bytes of their code page; JSON strings are UTF-8.
void PrintJson(const std::vector<CheckedFile>& files, const CodePageText& codePage)
{
    nlohmann::json problems = nlohmann::json::array();
    nlohmann::json unreadable = nlohmann::json::array();
    for (const CheckedFile& file : files) {
        if (file.unreadable)
            unreadable.push_back({{"file", ShownName(file.name)}, {"reason", *file.unreadable}});
        for (const Diagnostic& d : file.diagnostics) {
            problems.push_back({
                {"file", ShownName(file.name)},
                {"line", d.line},
                {"column", d.column},
                {"severity", SeverityName(d.severity)},
                {"keyword", codePage.toUtf8(d.keyword)},
                {"message", d.message},
            });
        }
    }
    const nlohmann::json document = {{"problems", problems}, {"unreadable", unreadable}};
    std::cout << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    CheckStandardOutputAtExit(kTool, kTrouble);
    const Options options = ParseOptions(argc, argv);

    // Text goes out file by file; the JSON document needs them all.
    std::vector<CheckedFile> forJson;
    bool unreadable = false;
    bool failed = false;
    for (const std::string& name : options.files) {
        CheckedFile checked = CheckFile(name, options);
        if (checked.unreadable) {
            unreadable = true;
            ReportError(kTool, name + ": " + *checked.unreadable);
        }
        for (const Diagnostic& d : checked.diagnostics)
            failed = failed || d.severity == Severity::Error || options.warningsAsErrors;
        if (options.json)
            forJson.push_back(std::move(checked));
        else
            PrintText(checked);
    }
    if (options.json)
        PrintJson(forJson, CodePageText(options.codePage));
    return unreadable ? kTrouble : failed ? kProblems : kClean;
}
