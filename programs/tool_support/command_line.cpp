#include "tool_support/command_line.h"

#include "core/base/code_page.h"

#include <cstdio>
#include <cstdlib>

#include <getopt.h>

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
