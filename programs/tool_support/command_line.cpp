#include "tool_support/command_line.h"

#include "core/base/code_page.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <getopt.h>
#include <stdio_ext.h>
#include <unistd.h>

void UsageError(const ToolName& tool, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", tool.program, what.c_str(), tool.program);
    std::exit(kUsageStatus);
}

void OptionError(const ToolName& tool, int answer, char** argv)
{
    const std::string given = argv[optind - 1];
    if (answer == ':')
        UsageError(tool, "option '" + given + "' needs an argument");
    UsageError(tool, "unknown option '" + given + "'");
}

ULONG CodePageOption(const ToolName& tool, const char* text)
{
    const ULONG codePage = CodePageNamed(text);
    if (codePage == 0)
        UsageError(tool, std::string("invalid code page '") + text + "': use 437, 932, 936, 949 or 950");
    return codePage;
}

void PrintVersion(const ToolName& tool)
{
    std::printf("%s %s\n", tool.program, tool.version);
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
    const bool failed = std::fclose(stdout) != 0;
    const int error = errno;
    if (!erred && (!failed || (!pending && error == EBADF)))
        return;
    std::fprintf(stderr, "%s: error: standard output: %s\n", g_checkedTool->program,
                 failed ? std::strerror(error) : "write error");
    _exit(g_outputFailureStatus);
}

}  // namespace

void CheckStandardOutputAtExit(const ToolName& tool, int failureStatus)
{
    g_checkedTool = &tool;
    g_outputFailureStatus = failureStatus;
    std::atexit(CloseStandardOutput);
}

void ReportError(const ToolName& tool, const std::string& text)
{
    std::fprintf(stderr, "%s: error: %s\n", tool.program, text.c_str());
}
