// The reports for other programs to read: JSON, a SARIF log for code-scanning services, and
// workflow commands that GitHub shows as annotations.
#pragma once

#include "checked_file.h"
#include "tool_support/command_line.h"

#include <vector>

void PrintJson(const std::vector<CheckedFile>& files, const CodePageText& codePage);

// One SARIF 2.1.0 log with one run: the tool and every rule, a result per problem, and a
// notification per file that could not be read.
void PrintSarif(const std::vector<CheckedFile>& files, const CodePageText& codePage, const ToolName& tool);

// "::error file=F,line=L,col=C,title=RULE::MESSAGE", escaped as GitHub's workflow commands ask.
void PrintGithub(const CheckedFile& file, const CodePageText& codePage);
