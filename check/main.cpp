// qv7resp-check: checks filled-in response files before they reach an installation.
#include "check/response_checker.h"

#include "korvo/code_page.h"
#include "korvo/code_page_text.h"
#include "korvo/resources.h"
#include "resources/program_resources.h"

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

const char* const kProgram = "qv7resp-check";
const char* const kVersion = "1.0";

enum ExitStatus { kClean = 0, kProblems = 1, kTrouble = 2 };

struct Options {
    // 0 stands for "no -c given"; ParseOptions puts the current code page in its place before it
    // returns.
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

// It does not return, so the cases that call it need no break and the code after a failed check
// can count on a valid value.
[[noreturn]] void UsageError(const std::string& what)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, what.c_str(), kProgram);
    std::exit(kTrouble);
}

// Ends the program itself for -h, -V and a bad command line, so main gets only usable options with
// at least one file. Options act in the order given: with "-f xml -h" the bad format ends the run
// before the help is reached.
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
    // Keeps getopt_long from printing its own messages. The ':' that opens the option string makes
    // a missing argument come back as ':' and not as '?', so the two cases get different texts.
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, ":c:f:WhV", kLongOptions, nullptr)) != -1;) {
        switch (c) {
        case 'c':
            options.codePage = KorvoCodePageNamed(optarg);
            if (options.codePage == 0)
                UsageError(std::string("invalid code page '") + optarg + "': use 437, 932, 936, 949 or 950");
            break;
        case 'f':
            if (std::strcmp(optarg, "json") == 0)
                options.json = true;
            else if (std::strcmp(optarg, "text") != 0)
                UsageError(std::string("invalid format '") + optarg + "': use text or json");
            break;
        case 'W': options.warningsAsErrors = true; break;
        case 'h': PrintUsage(stdout); std::exit(kClean);
        case 'V': std::printf("%s %s\n", kProgram, kVersion); std::exit(kClean);
        case ':': UsageError(std::string("option '") + argv[optind - 1] + "' needs an argument");
        default: UsageError(std::string("unknown option '") + argv[optind - 1] + "'");
        }
    }
    // GNU getopt_long by default moves operands behind the options, so "a -W b" leaves a and b
    // here. A lone "-" counts as an operand, which is how standard input gets into the list.
    for (int i = optind; i < argc; ++i)
        options.files.emplace_back(argv[i]);
    if (options.files.empty())
        UsageError("no file to check");
    if (options.codePage == 0)
        options.codePage = KorvoCurrentCodePage();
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
    // A new checker for each file, so that no state carries over from one file to the next.
    ResponseChecker checker(codePage);
    // Static keeps the 64 KiB off the stack. The next read overwrites it, so feed must be done
    // with the bytes by the time it returns.
    static char buffer[1 << 16];
    for (;;) {
        // A piece can end anywhere, even inside a line or between the two bytes of a character,
        // and a pipe may give fewer bytes than asked for; only 0 marks the end.
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            // A signal that interrupts the read is no failure of the file: the same read is tried
            // again.
            if (errno == EINTR)
                continue;
            // What the checker found so far is dropped, so a half-read file adds nothing to the
            // problems shown and counts only as unreadable.
            std::fprintf(stderr, "%s: %s: %s\n", kProgram, name.c_str(), std::strerror(errno));
            if (!standardInput)
                close(fd);
            return std::nullopt;
        }
        checker.feed(buffer, static_cast<std::size_t>(got));
    }
    if (!standardInput)
        close(fd);
    return checker.finish();
}

const char* SeverityName(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

// Names on the command line and keywords from the files arrive in bytes; JSON strings are UTF-8.
std::string AsUtf8(const std::string& bytes)
{
    return korvo::CodePageToUtf8(bytes.data(), bytes.size());
}

void PrintText(const std::vector<CheckedFile>& files)
{
    for (const CheckedFile& file : files) {
        // The conditional makes a new string in either case; binding it to the reference keeps it
        // alive for the inner loop, which uses its c_str().
        const std::string& shown = file.name == "-" ? std::string("<stdin>") : file.name;
        for (const Diagnostic& d : file.diagnostics)
            std::printf("%s:%zu:%zu: %s: %s\n", shown.c_str(), d.line, d.column, SeverityName(d.severity), d.message.c_str());
    }
}

void PrintJson(const std::vector<CheckedFile>& files)
{
    nlohmann::json problems = nlohmann::json::array();
    for (const CheckedFile& file : files) {
        for (const Diagnostic& d : file.diagnostics) {
            // A braced list of pairs that each start with a string becomes a JSON object, so each
            // diagnostic is one object in the array.
            problems.push_back({
                {"file", file.name == "-" ? std::string("<stdin>") : file.name},
                {"line", d.line},
                {"column", d.column},
                {"severity", SeverityName(d.severity)},
                {"keyword", AsUtf8(d.keyword)},
                {"message", d.message},
            });
        }
    }
    // With no problems the array is still there, empty, so a reader can count on the "problems"
    // member.
    const nlohmann::json document = {{"problems", problems}};
    // By default dump throws on a string that is not valid UTF-8; with replace it writes U+FFFD
    // for the bad bytes and the document still comes out.
    std::cout << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    KorvoBindProgramResources(ProgramResources);
    const Options options = ParseOptions(argc, argv);

    std::vector<CheckedFile> checked;
    bool unreadable = false;
    bool failed = false;
    for (const std::string& name : options.files) {
        std::optional<std::vector<Diagnostic>> diagnostics = CheckFile(name, options.codePage);
        // An unreadable file does not stop the run: the others are still checked and shown, and
        // only the exit status tells of it.
        if (!diagnostics) {
            unreadable = true;
            continue;
        }
        // With -W one diagnostic of either severity is enough; without it only an error counts.
        // This must run before the vector is moved away below.
        for (const Diagnostic& d : *diagnostics)
            failed = failed || d.severity == Severity::Error || options.warningsAsErrors;
        checked.push_back({name, std::move(*diagnostics)});
    }
    if (options.json)
        PrintJson(checked);
    else
        PrintText(checked);
    // Output is buffered, so a full disk may show only at the flush. std::cout writes through
    // stdout unless told otherwise, so this covers the JSON output too.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: standard output: %s\n", kProgram, std::strerror(errno));
        return kTrouble;
    }
    // Trouble outranks problems: one unreadable file and one with errors give 2, not 1.
    return unreadable ? kTrouble : failed ? kProblems : kClean;
}
