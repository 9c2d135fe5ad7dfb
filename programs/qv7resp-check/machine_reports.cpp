#include "machine_reports.h"

#include "core/document/file_fixes.h"

#include "core/base/byte_hash.h"
#include "core/base/files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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

// A file's path as GitLab keeps a problem's history by it: relative to where the check runs,
// however it was spelt ("x/h.rsp", "./x/h.rsp", the absolute path), so that a report made
// elsewhere in the same tree keeps every fingerprint; a path outside that folder, absolute.
std::string PathFromHere(const std::string& name)
{
    if (name == "-")
        return ShownName(name);
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error)
        return std::filesystem::path(name).lexically_normal().string();
    const std::filesystem::path whole = (here / name).lexically_normal();
    const std::filesystem::path relative = whole.lexically_relative(here);
    if (relative.empty() || *relative.begin() == "..")
        return whole.string();
    return relative.string();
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
void JsonReport::add(const std::string& file, const Diagnostic& d, const CodePageText& codePage)
{
    nlohmann::json problem = {
        {"file", ShownName(file)},
        {"line", d.line},
        {"column", d.column},
        {"severity", SeverityName(d.severity)},
        {"rule", TextOf(d.rule).name},
        {"keyword", codePage.toUtf8(d.keyword)},
        {"message", d.message},
    };
    if (!d.suggestion.empty())
        problem["suggestion"] = codePage.toUtf8(d.suggestion);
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

SarifReport::SarifReport(const ToolName& tool) : tool_(tool), results_(std::tmpfile()) {}

void SarifReport::add(const std::string& file, const Diagnostic& d, const CodePageText& codePage)
{
    nlohmann::json region = {{"startLine", d.line}};
    if (!d.source.empty() || d.column > 1)
        region["startColumn"] = CharacterColumn(d, codePage);
    const nlohmann::json artifact = {{"uri", UriOf(ShownName(file))}};
    nlohmann::json result = {
        {"ruleId", TextOf(d.rule).name},
        {"ruleIndex", static_cast<int>(d.rule)},
        {"level", SeverityName(d.severity)},
        {"message", {{"text", d.message}}},
        {"locations", {{{"physicalLocation", {{"artifactLocation", artifact}, {"region", region}}}}}},
    };
    // The same mend --fix makes, for a service that offers it.
    if (const std::optional<WordFix> fix = WordFixOf(d, d.source)) {
        const nlohmann::json deleted = {{"startLine", d.line}, {"startColumn", CharacterCount(d.source.substr(0, fix->start), codePage) + 1},
                                        {"endColumn", CharacterCount(d.source.substr(0, fix->end), codePage) + 1}};
        const std::string inserted = codePage.toUtf8(fix->text);
        result["fixes"] = {{
            {"description", {{"text", "Replace with '" + codePage.toUtf8(d.suggestion) + "'"}}},
            {"artifactChanges", {{{"artifactLocation", artifact}, {"replacements", {{{"deletedRegion", deleted}, {"insertedContent", {{"text", inserted}}}}}}}}},
        }};
    }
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

namespace {

// The hash of `text` in hexadecimal: a fingerprint needs to tell problems apart, not to resist
// anyone.
std::string Fingerprint(const std::string& text)
{
    ByteHash hash;
    hash.feed(text);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash.value()));
    return hex;
}

// XML's escaping of an attribute value; a control character XML 1.0 cannot hold becomes a space.
// The length of the UTF-8 sequence that starts at `at`, or 0 when the bytes there are none.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    if (lead < 0x80)
        return 1;
    // The lead byte gives the length and the range of the second byte; the rest are 80-BF.
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    }
    return length;
}

// Text for an XML attribute of a UTF-8 document. A byte that is no UTF-8 (a file name's, a value
// of the code page) and a control character, which XML 1.0 cannot hold even escaped, become the
// replacement character U+FFFD, as in the JSON reports; tabs and line ends stay, escaped.
std::string EscapedXml(const std::string& text)
{
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string escaped;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, at);
        if (length == 0) {
            escaped += kReplacement;
            ++at;
            continue;
        }
        if (length > 1) {
            escaped.append(text, at, length);
            at += length;
            continue;
        }
        const char c = text[at++];
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\n': escaped += "&#10;"; break;
        case '\r': escaped += "&#13;"; break;
        case '\t': escaped += "&#9;"; break;
        default: escaped += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? kReplacement : std::string(1, c);
        }
    }
    return escaped;
}

}  // namespace

void CodeQualityReport::write(const nlohmann::json& issue)
{
    std::fputs(started_ ? ",\n  " : "[\n  ", stdout);
    std::fputs(Indented(Dumped(issue), 2).c_str(), stdout);
    started_ = true;
}

// The fingerprint leaves the line out, so that a problem keeps it when lines are added above;
// the same problem twice in one file is told apart by its count.
void CodeQualityReport::add(const std::string& file, const Diagnostic& d)
{
    const std::string path = PathFromHere(file);
    const std::string identity = path + '\0' + TextOf(d.rule).name + '\0' + d.message;
    const std::size_t occurrence = seen_[identity]++;
    write({
        {"type", "issue"},
        {"check_name", TextOf(d.rule).name},
        {"description", d.message},
        {"categories", {"Bug Risk"}},
        {"severity", d.severity == Severity::Error ? "major" : "minor"},
        {"fingerprint", Fingerprint(identity + '\0' + std::to_string(occurrence))},
        {"location", {{"path", path}, {"lines", {{"begin", d.line}}}}},
    });
}

void CodeQualityReport::finish(const std::vector<UnreadableFile>& unreadable)
{
    for (const UnreadableFile& file : unreadable) {
        write({
            {"type", "issue"},
            {"check_name", "unreadable"},
            {"description", ShownName(file.name) + ": " + file.reason},
            {"categories", {"Bug Risk"}},
            {"severity", "blocker"},
            {"fingerprint", Fingerprint(PathFromHere(file.name) + '\0' + "unreadable")},
            {"location", {{"path", PathFromHere(file.name)}, {"lines", {{"begin", 1}}}}},
        });
    }
    std::fputs(started_ ? "\n]\n" : "[]\n", stdout);
}

CheckstyleReport::CheckstyleReport()
{
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<checkstyle version=\"4.3\">\n", stdout);
}

void CheckstyleReport::openFile(const std::string& file)
{
    if (open_ == file)
        return;
    if (open_)
        std::fputs("  </file>\n", stdout);
    std::printf("  <file name=\"%s\">\n", EscapedXml(ShownName(file)).c_str());
    open_ = file;
}

void CheckstyleReport::checked(const std::string& file)
{
    openFile(file);
}

void CheckstyleReport::add(const std::string& file, const Diagnostic& d, const CodePageText& codePage)
{
    openFile(file);
    std::printf("    <error line=\"%zu\" column=\"%zu\" severity=\"%s\" message=\"%s\" source=\"qv7resp-check.%s\"/>\n", d.line,
                CharacterColumn(d, codePage), SeverityName(d.severity), EscapedXml(d.message).c_str(), TextOf(d.rule).name);
}

void CheckstyleReport::finish(const std::vector<UnreadableFile>& unreadable)
{
    if (open_)
        std::fputs("  </file>\n", stdout);
    for (const UnreadableFile& file : unreadable) {
        std::printf("  <file name=\"%s\">\n    <error severity=\"error\" message=\"%s\" source=\"qv7resp-check.unreadable\"/>\n  </file>\n",
                    EscapedXml(ShownName(file.name)).c_str(), EscapedXml(file.reason).c_str());
    }
    std::fputs("</checkstyle>\n", stdout);
}

void PrintGithub(const std::string& file, const Diagnostic& d, const CodePageText& codePage)
{
    const std::string name = EscapedProperty(ShownName(file));
    std::printf("::%s file=%s,line=%zu,col=%zu,title=%s::%s\n", SeverityName(d.severity), name.c_str(), d.line,
                CharacterColumn(d, codePage), TextOf(d.rule).name, EscapedData(d.message).c_str());
}
