#include "machine_reports.h"

#include "core/base/files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

std::string Dumped(const nlohmann::json& value)
{
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// `text` (lines of a dumped value) with every line but the first moved right by `indent`, to
// stand inside a document at that depth.
std::string Indented(const std::string& text, std::size_t indent)
{
    std::string moved;
    for (const char c : text) {
        moved += c;
        if (c == '\n')
            moved.append(indent, ' ');
    }
    return moved;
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

// Keywords from the files are bytes of their code page; JSON strings are UTF-8. The document is
// the one a JSON library prints with an indent of two, written a problem at a time.
void JsonReport::add(const std::string& file, const Diagnostic& d)
{
    const nlohmann::json problem = {
        {"file", ShownName(file)},
        {"line", d.line},
        {"column", d.column},
        {"severity", SeverityName(d.severity)},
        {"rule", TextOf(d.rule).name},
        {"keyword", codePage_.toUtf8(d.keyword)},
        {"message", d.message},
    };
    std::fputs(started_ ? ",\n    " : "{\n  \"problems\": [\n    ", stdout);
    std::fputs(Indented(Dumped(problem), 4).c_str(), stdout);
    started_ = true;
}

void JsonReport::finish(const std::vector<UnreadableFile>& unreadable)
{
    nlohmann::json files = nlohmann::json::array();
    for (const UnreadableFile& file : unreadable)
        files.push_back({{"file", ShownName(file.name)}, {"reason", file.reason}});
    std::fputs(started_ ? "\n  ],\n" : "{\n  \"problems\": [],\n", stdout);
    std::printf("  \"unreadable\": %s\n}\n", Indented(Dumped(files), 2).c_str());
}

SarifReport::SarifReport(const CodePageText& codePage, const ToolName& tool) : codePage_(codePage), tool_(tool), results_(std::tmpfile()) {}

void SarifReport::add(const std::string& file, const Diagnostic& d)
{
    nlohmann::json region = {{"startLine", d.line}};
    if (!d.source.empty() || d.column > 1)
        region["startColumn"] = CharacterColumn(d, codePage_);
    const nlohmann::json artifact = {{"uri", UriOf(ShownName(file))}};
    const nlohmann::json result = {
        {"ruleId", TextOf(d.rule).name},
        {"ruleIndex", static_cast<int>(d.rule)},
        {"level", SeverityName(d.severity)},
        {"message", {{"text", d.message}}},
        {"locations", {{{"physicalLocation", {{"artifactLocation", artifact}, {"region", region}}}}}},
    };
    // Results stand at the depth of four objects and arrays in the log.
    const std::string text = std::string(anyResult_ ? ",\n        " : "\n        ") + Indented(Dumped(result), 8);
    anyResult_ = true;
    // Without a temporary file that takes them whole, the rest are held.
    if (heldResults_.empty() && results_ && WriteAllBytes(fileno(results_.get()), text)) {
        resultBytes_ += text.size();
        return;
    }
    if (results_ && heldResults_.empty() && ftruncate(fileno(results_.get()), static_cast<off_t>(resultBytes_)) != 0)
        results_.reset();
    heldResults_ += text;
}

void SarifReport::finish(const std::vector<UnreadableFile>& unreadable)
{
    nlohmann::json rules = nlohmann::json::array();
    for (const CheckRuleText& rule : CheckRules()) {
        rules.push_back({
            {"id", rule.name},
            {"shortDescription", {{"text", rule.description}}},
            {"help", {{"text", std::string(rule.description) + ". Example: " + rule.example}}},
        });
    }
    nlohmann::json notifications = nlohmann::json::array();
    for (const UnreadableFile& file : unreadable) {
        const nlohmann::json artifact = {{"uri", UriOf(ShownName(file.name))}};
        notifications.push_back({
            {"level", "error"},
            {"message", {{"text", ShownName(file.name) + ": " + file.reason}}},
            {"locations", {{{"physicalLocation", {{"artifactLocation", artifact}}}}}},
        });
    }
    const nlohmann::json driver = {
        {"name", tool_.program},
        {"version", tool_.version},
        {"rules", rules},
    };
    const nlohmann::json run = {
        {"tool", {{"driver", driver}}},
        {"columnKind", "unicodeCodePoints"},
        {"invocations", {{{"executionSuccessful", notifications.empty()}, {"toolExecutionNotifications", notifications}}}},
        {"results", nlohmann::json::array()},
    };
    const std::string log = Dumped({
        {"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
        {"version", "2.1.0"},
        {"runs", {run}},
    });
    // The results, written as they came, go where the empty array stands.
    const std::string empty = "\"results\": []";
    const std::size_t at = log.find(empty);
    std::fwrite(log.data(), 1, at + empty.size() - 1, stdout);
    if (anyResult_) {
        if (results_ && lseek(fileno(results_.get()), 0, SEEK_SET) == 0) {
            char buffer[1 << 16];
            for (std::size_t left = resultBytes_; left > 0;) {
                const ssize_t got = read(fileno(results_.get()), buffer, std::min(left, sizeof buffer));
                if (got <= 0)
                    break;
                std::fwrite(buffer, 1, static_cast<std::size_t>(got), stdout);
                left -= static_cast<std::size_t>(got);
            }
        }
        std::fputs(heldResults_.c_str(), stdout);
        std::fputs("\n      ", stdout);
    }
    std::fputs(log.c_str() + at + empty.size() - 1, stdout);
    std::fputs("\n", stdout);
}

void PrintGithub(const std::string& file, const Diagnostic& d, const CodePageText& codePage)
{
    const std::string name = EscapedProperty(ShownName(file));
    std::printf("::%s file=%s,line=%zu,col=%zu,title=%s::%s\n", SeverityName(d.severity), name.c_str(), d.line,
                CharacterColumn(d, codePage), TextOf(d.rule).name, EscapedData(d.message).c_str());
}
