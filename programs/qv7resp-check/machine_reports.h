// The reports for other programs to read: JSON, a SARIF log for code-scanning services, and
// workflow commands that GitHub shows as annotations. Each is written as the problems come, so
// that memory does not grow with them.
#pragma once

#include "checked_file.h"
#include "tool_support/command_line.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// One JSON document: {"problems": [...], "unreadable": [...]}.
class JsonReport {
public:
    explicit JsonReport(const CodePageText& codePage) : codePage_(codePage) {}
    void add(const std::string& file, const Diagnostic& d);
    void finish(const std::vector<UnreadableFile>& unreadable);

private:
    const CodePageText& codePage_;
    bool started_ = false;
};

// One SARIF 2.1.0 log with one run: the tool and every rule, a result per problem, and a
// notification per file that could not be read. The results wait on a temporary file, as the
// notifications stand before them.
class SarifReport {
public:
    SarifReport(const CodePageText& codePage, const ToolName& tool);
    void add(const std::string& file, const Diagnostic& d);
    void finish(const std::vector<UnreadableFile>& unreadable);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    const CodePageText& codePage_;
    const ToolName& tool_;
    std::unique_ptr<std::FILE, Closer> results_;
    std::size_t resultBytes_ = 0;  // written to it whole
    std::string heldResults_;      // those it did not take, and every one after them
    bool anyResult_ = false;
};

// "::error file=F,line=L,col=C,title=RULE::MESSAGE", escaped as GitHub's workflow commands ask.
void PrintGithub(const std::string& file, const Diagnostic& d, const CodePageText& codePage);
