// The reports for other programs to read: JSON, a SARIF log for code-scanning services, and
// workflow commands that GitHub shows as annotations. Each is written as the problems come, so
// that memory does not grow with them.
#pragma once

#include "checked_file.h"
#include "tool_support/command_line.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

// One JSON document: {"problems": [...], "unreadable": [...]}.
class JsonReport {
public:
    void add(const std::string& file, const Diagnostic& d, const CodePageText& codePage);
    void finish(const std::vector<UnreadableFile>& unreadable);

private:
    bool started_ = false;
};

// One SARIF 2.1.0 log with one run: the tool and every rule, a result per problem, and a
// notification per file that could not be read. The results wait on a temporary file, as the
// notifications stand before them.
class SarifReport {
public:
    explicit SarifReport(const ToolName& tool);
    void add(const std::string& file, const Diagnostic& d, const CodePageText& codePage);
    void finish(const std::vector<UnreadableFile>& unreadable);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    const ToolName& tool_;
    std::unique_ptr<std::FILE, Closer> results_;
    std::size_t resultBytes_ = 0;  // written to it whole
    std::string heldResults_;      // those it did not take, and every one after them
    bool anyResult_ = false;
};

// GitLab's code-quality report (the Code Climate issue format): one JSON array, an issue per
// problem, with a fingerprint that stays while the problem does. A file that could not be read is
// an issue of its own.
class CodeQualityReport {
public:
    void add(const std::string& file, const Diagnostic& d);
    void finish(const std::vector<UnreadableFile>& unreadable);

private:
    void write(const nlohmann::json& issue);

    std::map<std::string, std::size_t> seen_;  // how often each fingerprint's text came
    bool started_ = false;
};

// A checkstyle XML report, as Jenkins and other CI systems read it: a <file> element per file
// checked, an <error> per problem, and one per file that could not be read.
class CheckstyleReport {
public:
    CheckstyleReport();
    void add(const std::string& file, const Diagnostic& d, const CodePageText& codePage);
    // A file with no problems is listed too, so that its earlier problems are seen to be gone.
    void checked(const std::string& file);
    void finish(const std::vector<UnreadableFile>& unreadable);

private:
    void openFile(const std::string& file);

    std::optional<std::string> open_;  // the file whose element is open
};

// "::error file=F,line=L,col=C,title=RULE::MESSAGE", escaped as GitHub's workflow commands ask.
void PrintGithub(const std::string& file, const Diagnostic& d, const CodePageText& codePage);
