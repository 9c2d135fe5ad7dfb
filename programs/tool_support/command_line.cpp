/*
 * Handles what command-line tools share: explaining bad arguments, printing the version and
 * checking that standard output was really written. The option functions return only for good
 * input; otherwise they end in UsageError, which exits with kUsageStatus.
 * CheckStandardOutputAtExit installs a handler that runs on every later std::exit, those in
 * UsageError and PrintVersion included, and can replace the exit status.
 */
#include "tool_support/command_line.h"

#include "core/base/code_page.h"
#include "core/catalog/nearest_name.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include <getopt.h>
#include <optional>
#include <stdio_ext.h>
#include <unistd.h>

// Does not return, and callers rely on that: WordOption has no return statement after its call.
void UsageError(const ToolName& tool, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", tool.program, what.c_str(), tool.program);
    std::exit(kUsageStatus);
}

std::string Quoted(std::string_view text)
{
    return '"' + std::string(text) + '"';
}

namespace {

// "a, b or c"
std::string Listed(const std::vector<std::string>& names)
{
    std::string listed;
    // The first name is tested for before the last, so a single name gets no separator; two give
    // "a or b".
    for (std::size_t i = 0; i < names.size(); ++i)
        listed += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return listed;
}

}  // namespace

void OptionError(const ToolName& tool, int answer, char** argv, const option* longOptions)
{
    // getopt_long leaves optind past the word at fault, or on it when a short option was bundled.
    const std::string given = argv[optind - 1];
    const bool isLong = given.starts_with("--");
    // getopt_long answers ':' for a missing argument when the short option string asks for it. A
    // long option is named without any "=value"; a short one comes from optopt, since it may sit
    // inside a bundle.
    if (answer == ':')
        UsageError(tool, "option " + Quoted(isLong ? given.substr(0, given.find('=')) : "-" + std::string(1, static_cast<char>(optopt))) +
                             " needs an argument");
    // An unknown short option, perhaps amid a bundle, is known by optopt alone.
    if (optopt != 0 || !isLong)
        UsageError(tool, "unknown option " + Quoted("-" + std::string(1, static_cast<char>(optopt))));
    // For "--foo=bar" the '=' is at 5, so 3 characters are taken: "foo". Without '=', the count is
    // huge and substr stops at the end of the word.
    const std::string name = given.substr(2, given.find('=') - 2);
    std::vector<std::string> fitting;
    std::vector<std::string> all;
    for (const option* o = longOptions; o->name != nullptr; ++o) {
        all.push_back(std::string("--") + o->name);
        if (std::string_view(o->name).starts_with(name))
            fitting.push_back(std::string("--") + o->name);
    }
    // getopt_long accepts a unique abbreviation, so a name that begins several options is
    // ambiguous, not unknown: "--co" would fit both "--code-page" and "--components".
    if (fitting.size() > 1) {
        std::string candidates;
        for (const std::string& candidate : fitting)
            candidates += (candidates.empty() ? "" : ", ") + Quoted(candidate);
        UsageError(tool, "option " + Quoted(given) + " is ambiguous: it may be " + candidates);
    }
    const std::optional<std::string> near = NearestName("--" + name, all);
    UsageError(tool, "unknown option " + Quoted(given) + (near ? "; did you mean " + Quoted(*near) + "?" : ""));
}

std::size_t WordOption(const ToolName& tool, const char* optionName, const char* text, std::initializer_list<const char*> words)
{
    std::vector<std::string> names;
    for (const char* word : words) {
        // Each word that fails to match is added to `names`, so its size is the index of the word
        // being tested: a match on the second word answers 1. Case is ignored.
        if (strcasecmp(text, word) == 0)
            return names.size();
        names.emplace_back(word);
    }
    const std::optional<std::string> near = NearestName(text, names);
    UsageError(tool, std::string("invalid ") + optionName + " " + Quoted(text) + (near ? "; did you mean " + Quoted(*near) + "?" : ": use " + Listed(names)));
}

ULONG CodePageOption(const ToolName& tool, const char* text)
{
    const ULONG codePage = CodePageNamed(text);
    if (codePage == 0)
        UsageError(tool, "invalid --code-page " + Quoted(text) + ": use 437, 932, 936, 949 or 950");
    return codePage;
}

void PrintVersion(const ToolName& tool)
{
    std::printf("%s %s\n"
                "Copyright (C) 2026 The qv7resp developers\n"
                "License MIT: <https://opensource.org/licenses/MIT>\n"
                "This is free software: you are free to change and redistribute it.\n"
                "There is NO WARRANTY, to the extent permitted by law.\n",
                tool.program, tool.version);
    std::exit(0);
}

namespace {

// What the exit handler needs; set once, before anything is written.
const ToolName* g_checkedTool = nullptr;
int g_outputFailureStatus = 1;

void CloseStandardOutput()
{
    // A closed descriptor that nothing was written to is no failure (gnulib's close_stream rule);
    // a stream that erred, or bytes that could not be flushed, are.
    const bool pending = __fpending(stdout) != 0;
    const bool erred = std::ferror(stdout) != 0;
    // The stream may not be used after fclose, so its pending bytes and error flag are read first.
    // errno is saved straight afterwards, before another call can change it.
    const bool failed = std::fclose(stdout) != 0;
    const int error = errno;
    // With descriptor 1 closed and nothing written, fclose fails with EBADF and is ignored; with
    // bytes still pending, the same error is reported.
    if (!erred && (!failed || (!pending && error == EBADF)))
        return;
    // If only the error flag was set, the errno of the failed write is long gone, hence the plain
    // "write error".
    std::fprintf(stderr, "%s: error: standard output: %s\n", g_checkedTool->program,
                 failed ? std::strerror(error) : "write error");
    // exit is already running here and must not be called again; _exit ends the process at once
    // with the new status.
    _exit(g_outputFailureStatus);
}

}  // namespace

void CheckStandardOutputAtExit(const ToolName& tool, int failureStatus)
{
    // Only the address is kept, so `tool` must live until the process exits.
    g_checkedTool = &tool;
    g_outputFailureStatus = failureStatus;
    std::atexit(CloseStandardOutput);
}

// Unlike UsageError, this returns, and the caller chooses the exit status.
void ReportError(const ToolName& tool, const std::string& text)
{
    std::fprintf(stderr, "%s: error: %s\n", tool.program, text.c_str());
}
