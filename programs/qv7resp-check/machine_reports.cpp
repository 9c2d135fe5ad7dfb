#include "machine_reports.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void Print(const nlohmann::json& document)
{
    std::cout << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

// A file name as a relative or absolute URI reference: every byte outside the unreserved
// characters and '/' percent-encoded, so that spaces, '#', '%' and UTF-8 all survive.
std::string UriOf(const std::string& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri;
    for (const char byte : name) {
        const auto value = static_cast<unsigned char>(byte);
        if (std::isalnum(value) != 0 || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/') {
            uri += byte;
        } else {
            uri += '%';
            uri += kHex[value >> 4];
            uri += kHex[value & 0xF];
        }
    }
    return uri;
}

// GitHub's escaping of a workflow command's message, and of its properties besides.
std::string EscapedData(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '%': escaped += "%25"; break;
        case '\r': escaped += "%0D"; break;
        case '\n': escaped += "%0A"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string EscapedProperty(const std::string& text)
{
    std::string escaped;
    for (const char c : EscapedData(text)) {
        switch (c) {
        case ':': escaped += "%3A"; break;
        case ',': escaped += "%2C"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace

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
                {"rule", TextOf(d.rule).name},
                {"keyword", codePage.toUtf8(d.keyword)},
                {"message", d.message},
            });
        }
    }
    Print({{"problems", problems}, {"unreadable", unreadable}});
}

void PrintSarif(const std::vector<CheckedFile>& files, const CodePageText& codePage, const ToolName& tool)
{
    nlohmann::json rules = nlohmann::json::array();
    for (const CheckRuleText& rule : CheckRules()) {
        rules.push_back({
            {"id", rule.name},
            {"shortDescription", {{"text", rule.description}}},
            {"help", {{"text", std::string(rule.description) + ". Example: " + rule.example}}},
        });
    }
    nlohmann::json results = nlohmann::json::array();
    nlohmann::json notifications = nlohmann::json::array();
    for (const CheckedFile& file : files) {
        const nlohmann::json artifact = {{"uri", UriOf(ShownName(file.name))}};
        if (file.unreadable) {
            notifications.push_back({
                {"level", "error"},
                {"message", {{"text", ShownName(file.name) + ": " + *file.unreadable}}},
                {"locations", {{{"physicalLocation", {{"artifactLocation", artifact}}}}}},
            });
        }
        for (const Diagnostic& d : file.diagnostics) {
            nlohmann::json region = {{"startLine", d.line}};
            if (!d.source.empty() || d.column > 1)
                region["startColumn"] = CharacterColumn(d, codePage);
            results.push_back({
                {"ruleId", TextOf(d.rule).name},
                {"ruleIndex", static_cast<int>(d.rule)},
                {"level", SeverityName(d.severity)},
                {"message", {{"text", d.message}}},
                {"locations", {{{"physicalLocation", {{"artifactLocation", artifact}, {"region", region}}}}}},
            });
        }
    }
    const nlohmann::json driver = {
        {"name", tool.program},
        {"version", tool.version},
        {"rules", rules},
    };
    const nlohmann::json run = {
        {"tool", {{"driver", driver}}},
        {"columnKind", "unicodeCodePoints"},
        {"invocations", {{{"executionSuccessful", notifications.empty()}, {"toolExecutionNotifications", notifications}}}},
        {"results", results},
    };
    Print({
        {"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
        {"version", "2.1.0"},
        {"runs", {run}},
    });
}

void PrintGithub(const CheckedFile& file, const CodePageText& codePage)
{
    const std::string name = EscapedProperty(ShownName(file.name));
    for (const Diagnostic& d : file.diagnostics) {
        std::printf("::%s file=%s,line=%zu,col=%zu,title=%s::%s\n", SeverityName(d.severity), name.c_str(), d.line,
                    CharacterColumn(d, codePage), TextOf(d.rule).name, EscapedData(d.message).c_str());
    }
}
