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
const char* const kProgram = kTool.program;

enum ExitStatus { kClean = 0, kProblems = 1, kTrouble = 2 };

struct Options {
    ULONG codePage = 0;
    bool json = false;
    bool warningsAsErrors = false;
    std::vector<std::string> files;
};

struct CheckedFile {
    std::string name;
    std::vector<Diagnostic> diagnostics;
};

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "Usage: %s [OPTION]... FILE...\n"
                 "Check filled-in qv7resp response files; '-' reads standard input.\n"
                 "\n"
                 "  -c, --code-page=CP        read the files in code page CP (437, 932, 936, 949 or 950)\n"
                 "                            instead of the one the locale gives\n"
                 "  -f, --format=FORMAT       'text' (the default): FILE:LINE:COLUMN: SEVERITY: TEXT;\n"
                 "                            'json': one JSON document with every problem\n"
                 "  -W, --warnings-as-errors  count warnings as errors for the exit status\n"
                 "  -h, --help                show this help and exit\n"
                 "  -V, --version             show the version and exit\n"
                 "\n"
                 "Exit status: 0 when no file has an error, 1 when one has,\n"
                 "2 for a usage error or a file that cannot be read.\n",
                 kProgram);
}

Options ParseOptions(int argc, char** argv)
{
    static const option kLongOptions[] = {
        {"code-page", required_argument, nullptr, 'c'},
        {"format", required_argument, nullptr, 'f'},
        {"warnings-as-errors", no_argument, nullptr, 'W'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, ":c:f:WhV", kLongOptions, nullptr)) != -1;) {
        switch (c) {
        case 'c': options.codePage = CodePageOption(kTool, optarg); break;
        case 'f':
            if (std::strcmp(optarg, "json") == 0)
                options.json = true;
            else if (std::strcmp(optarg, "text") != 0)
                UsageError(kTool, std::string("invalid format '") + optarg + "': use text or json");
            break;
        case 'W': options.warningsAsErrors = true; break;
        case 'h': PrintUsage(stdout); std::exit(kClean);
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

// Reads the file through the checker in pieces. Nothing when it cannot be read; the reason is
// then on standard error.
std::optional<std::vector<Diagnostic>> CheckFile(const std::string& name, ULONG codePage)
{
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, name.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    ResponseChecker checker(codePage);
    const int error = ReadInPieces(fd, [&](const char* bytes, std::size_t size) { checker.feed(bytes, size); });
    if (!standardInput)
        close(fd);
    if (error != 0) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, name.c_str(), std::strerror(error));
        return std::nullopt;
    }
    return checker.finish();
}

const char* SeverityName(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

void PrintText(const std::vector<CheckedFile>& files)
{
    for (const CheckedFile& file : files) {
        const std::string& shown = file.name == "-" ? std::string("<stdin>") : file.name;
        for (const Diagnostic& d : file.diagnostics)
            std::printf("%s:%zu:%zu: %s: %s\n", shown.c_str(), d.line, d.column, SeverityName(d.severity), d.message.c_str());
    }
}

// Keywords from the files are bytes of their code page; JSON strings are UTF-8.
void PrintJson(const std::vector<CheckedFile>& files, const CodePageText& codePage)
{
    nlohmann::json problems = nlohmann::json::array();
    for (const CheckedFile& file : files) {
        for (const Diagnostic& d : file.diagnostics) {
            problems.push_back({
                {"file", file.name == "-" ? std::string("<stdin>") : file.name},
                {"line", d.line},
                {"column", d.column},
                {"severity", SeverityName(d.severity)},
                {"keyword", codePage.toUtf8(d.keyword)},
                {"message", d.message},
            });
        }
    }
    const nlohmann::json document = {{"problems", problems}};
    std::cout << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);

    std::vector<CheckedFile> checked;
    bool unreadable = false;
    bool failed = false;
    for (const std::string& name : options.files) {
        std::optional<std::vector<Diagnostic>> diagnostics = CheckFile(name, options.codePage);
        if (!diagnostics) {
            unreadable = true;
            continue;
        }
        for (const Diagnostic& d : *diagnostics)
            failed = failed || d.severity == Severity::Error || options.warningsAsErrors;
        checked.push_back({name, std::move(*diagnostics)});
    }
    if (options.json)
        PrintJson(checked, CodePageText(options.codePage));
    else
        PrintText(checked);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: standard output: %s\n", kProgram, std::strerror(errno));
        return kTrouble;
    }
    return unreadable ? kTrouble : failed ? kProblems : kClean;
}
