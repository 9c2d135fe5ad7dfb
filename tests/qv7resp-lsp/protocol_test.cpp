// The language server as an editor meets it: the real program in a child process, over pipes.
#include "child_process.h"
#include "server_session.h"
#include "temporary_directory.h"

#include "core/base/code_page.h"
#include "core/base/code_page_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

#include <sys/stat.h>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

const std::string kUri = "file:///nowhere/answers.rsp";

// A Harbor file with a fault of each kind the header and keywords can have. The directory holds
// double-byte characters in 932 before its fault; '\x95\x5C' has a trail byte that is a backslash.
std::string FaultyFile(bool doubleByte)
{
    const std::string directory = doubleByte ? "C:\\\x93\xfa\x96\x7b\\\x95\x5c\\a*b" : "C:\\ROZAVA\\a*b";
    return "* OXM QV7 for Korvo - Harbor\r\n"
           "\r\n"
           "FILE              = " + directory + "\r\n"
           "COMP              = Harbor\r\n"
           "COMP              = Manual\r\n"
           "OVERWRITE         = YES\r\n"
           "CFGUPDATE         = AUTOM\r\n"
           "SAVEBACKUP        = NO\r\n"
           "\r\n"
           "MAXAGENT           = 3\r\n"
           "* qv7resp-check: ignore value-range -- tested at this level\r\n"
           "DIAGLEVEL          = 9\r\n"
           "DFT_MON_LOCK       = OF\r\n"
           "*AGENT_STACK_SZ    = 8 - 1000\r\n"
           "AUTHENTICATION     = 7";
}

// The UTF-16 units of `utf8`, as editors count by default.
std::size_t Utf16Units(const std::string& utf8)
{
    std::size_t units = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::vector<std::string> LinesOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(bytes.substr(start, end - (end > start && bytes[end - 1] == '\r' ? 1 : 0) - start));
    lines.push_back(bytes.substr(start));
    return lines;
}

// The diagnostics must be what qv7resp-check says of the same bytes, for a buffer without a file:
// rule, severity, message and line, the byte column turned into UTF-16 units of the line's text
// before it.
void ExpectSameAsChecker(const std::string& bytes, ULONG codePage, const json& published)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("same.rsp");
    std::ofstream(path, std::ios::binary) << bytes;
    const ChildResult checked = RunChild({QV7RESP_CHECK, "--code-page=" + std::to_string(codePage), "--format=json", "--max-problems=0", path}, {});
    ASSERT_TRUE(checked.exited) << checked.standardError;
    // A buffer with no file behind it has the editor's line ends: they are not judged.
    json problems = json::array();
    const json report = json::parse(checked.standardOutput);
    for (const json& problem : report["problems"]) {
        if (problem["rule"] != "line-end")
            problems.push_back(problem);
    }
    const json& diagnostics = published["diagnostics"];
    ASSERT_EQ(diagnostics.size(), problems.size()) << diagnostics.dump(1) << "\n" << problems.dump(1);
    ASSERT_FALSE(problems.empty());
    const std::vector<std::string> lines = LinesOf(bytes);
    const CodePageText text(codePage);
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const json& problem = problems[i];
        const json& d = diagnostics[i];
        SCOPED_TRACE(problem.dump());
        EXPECT_EQ(d["code"], problem["rule"]);
        EXPECT_EQ(d["message"], problem["message"]);
        EXPECT_EQ(d["severity"], problem["severity"] == "error" ? 1 : 2);
        EXPECT_EQ(d["range"]["start"]["line"], problem["line"].get<std::size_t>() - 1);
        const std::string& line = lines[problem["line"].get<std::size_t>() - 1];
        const std::size_t before = std::min(problem["column"].get<std::size_t>() - 1, line.size());
        EXPECT_EQ(d["range"]["start"]["character"], Utf16Units(text.toUtf8(line.substr(0, before))));
    }
}

json FindDiagnostic(const json& published, const std::string& code)
{
    for (const json& d : published["diagnostics"]) {
        if (d["code"] == code)
            return d;
    }
    ADD_FAILURE() << "no " << code << " in " << published.dump(1);
    return json::object();
}

json Position(std::size_t line, std::size_t character)
{
    return {{"line", line}, {"character", character}};
}

json Range(std::size_t line, std::size_t start, std::size_t end)
{
    return {{"start", Position(line, start)}, {"end", Position(line, end)}};
}

json Change(const json& range, const std::string& text, int version)
{
    return {{"textDocument", {{"uri", kUri}, {"version", version}}}, {"contentChanges", {{{"range", range}, {"text", text}}}}};
}

}  // namespace

// Each code page's file, given by each way a code page is chosen, is checked as the checker checks
// its bytes; a change made in place is checked again, and agrees again.
TEST(LanguageServerDiagnostics, AreTheCheckersOwnInEveryCodePage)
{
    struct Case {
        const char* name;
        ULONG codePage;
        std::vector<std::string> arguments;
        json options;
    };
    const Case cases[] = {
        {"437 from the command line", 437, {"--code-page=437"}, json()},
        {"932 from the initialization options", 932, {"--code-page=437"}, {{"codePage", 932}}},
        {"932 as a text from the options", 932, {}, {{"codePage", "932"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = FaultyFile(c.codePage == 932);
        ServerSession server(c.arguments);
        server.initialize(json::object(), c.options);
        ExpectSameAsChecker(bytes, c.codePage, server.open(kUri, Utf8Of(bytes, c.codePage)));

        // DIAGLEVEL's 9 was excepted; the 7 of AUTHENTICATION on the last line becomes 1.
        server.notify("textDocument/didChange", Change(Range(14, 21, 22), "1", 2));
        const json changed = server.diagnostics(kUri);
        EXPECT_EQ(changed["version"], 2);
        bytes.replace(bytes.size() - 1, 1, "1");
        ExpectSameAsChecker(bytes, c.codePage, changed);
        EXPECT_EQ(server.request("shutdown", nullptr)["result"], nullptr);
        server.notify("exit", nullptr);
        EXPECT_EQ(server.finish(), 0) << server.standardError();
    }
}

// What a buffer cannot show of a file is judged from the file on disk: its line ends, which an
// editor may hold as LF and write back as CR LF, and its byte-order mark, which one may strip. What
// the server says of them is what the checker says of the file, whatever the client sends.
TEST(LanguageServerDiagnostics, TheFilesLineEndsAndMarkAreJudgedFromTheFile)
{
    const std::string crlf = "* OXM QV7 for Korvo - Harbor\r\n\r\nCOMP              = Harbor\r\nOVERWRITE         = YES\r\n"
                             "CFGUPDATE         = AUTO\r\nSAVEBACKUP        = NO\r\n";
    const auto lf = [](std::string text) {
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
            text.erase(at, 1);
        return text;
    };
    std::string mixed = crlf;
    mixed.erase(mixed.find("\r\nOVERWRITE"), 1);
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string onDisk;
        std::string sent;  // what the client holds
    };
    const Case cases[] = {
        {"CR LF, the client sends LF", crlf, lf(crlf)},
        {"CR LF, the client sends CR LF", crlf, crlf},
        {"LF, the client sends LF", lf(crlf), lf(crlf)},
        {"one line of LF, the client sends LF", mixed, lf(crlf)},
        {"a mark, the client strips it", mark + crlf, lf(crlf)},
        {"a mark, the client keeps it", mark + crlf, mark + crlf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        const std::string path = directory.file("answers.rsp");
        std::ofstream(path, std::ios::binary) << c.onDisk;
        const ChildResult checked = RunChild({QV7RESP_CHECK, "--code-page=437", "--format=json", "--no-config", path}, {});
        std::vector<std::string> expected;
        const json report = json::parse(checked.standardOutput);
        for (const json& problem : report["problems"])
            expected.push_back(problem["rule"].get<std::string>() + " " + std::to_string(problem["line"].get<int>()));

        ServerSession server({"--code-page=437"});
        server.initialize();
        std::vector<std::string> said;
        const json published = server.open("file://" + path, c.sent);
        for (const json& d : published["diagnostics"])
            said.push_back(d["code"].get<std::string>() + " " + std::to_string(d["range"]["start"]["line"].get<int>() + 1));
        EXPECT_EQ(said, expected);
    }
}

// The edits the server sends are in the buffer's line ends: an LF buffer, saved as CR LF by its
// editor, gets CR LF once, never CR CR LF.
TEST(LanguageServerFormatting, EditsAreInTheBuffersLineEnds)
{
    ServerSession server({"--code-page=437"});
    server.initialize();
    server.open(kUri, "COMP=Harbor\nOVERWRITE=YES\nCFGUPDATE=AUTO\nSAVEBACKUP=NO\n");
    const json edits = server.request("textDocument/formatting", {{"textDocument", {{"uri", kUri}}}, {"options", {{"tabSize", 4}, {"insertSpaces", true}}}})["result"];
    ASSERT_EQ(edits.size(), 1u) << edits.dump();
    const std::string text = edits[0]["newText"];
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.find("COMP              = Harbor\n"), std::string::npos);
}

// A line too long whose limit falls inside a double-byte character starts its fault at that
// character, as the checker's byte column does: character 2048 of "*" and 2100 of them.
TEST(LanguageServerDiagnostics, ALimitInsideADoubleByteCharacterStartsAtIt)
{
    ServerSession server({"--code-page=932"});
    server.initialize();
    std::string line = "*";
    for (int i = 0; i < 2100; ++i)
        line += "\xE3\x81\x82";  // the kana a, two bytes in 932
    const json d = FindDiagnostic(server.open(kUri, "COMP = Harbor\r\n" + line + "\r\n"), "line-length");
    EXPECT_EQ(d["range"]["start"], Position(1, 2048));
}

// A fault after double-byte characters lies on the right character: the directory's '*' is the
// 30th character of its line, though its 33rd byte in 932.
TEST(LanguageServerDiagnostics, FallOnTheRightCharacterAfterDoubleByteText)
{
    ServerSession server({"--code-page=932"});
    server.initialize();
    const json d = FindDiagnostic(server.open(kUri, Utf8Of(FaultyFile(true), 932)), "directory");
    EXPECT_EQ(d["range"], Range(2, 29, 31));
}

// Ranges are counted in the encoding the client offers first of those the server knows; UTF-16
// when it offers none. A character outside the Basic Multilingual Plane counts 4, 2 and 1.
TEST(LanguageServerPositions, FollowTheEncodingAgreed)
{
    struct Case {
        json offered;
        const char* agreed;
        std::size_t keywordEnd;  // MAXAGÉNTS
        std::size_t clefEnd;     // U+1D11E, which code page 437 has no form of
    };
    const Case cases[] = {
        {json(), "utf-16", 9, 4},
        {json::array({"utf-8"}), "utf-8", 10, 6},
        {json::array({"utf-32", "utf-16"}), "utf-32", 9, 3},
        {json::array({"utf-7", "utf-8"}), "utf-8", 10, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agreed);
        ServerSession server({"--code-page=437"});
        json capabilities = json::object();
        if (!c.offered.is_null())
            capabilities["general"]["positionEncodings"] = c.offered;
        EXPECT_EQ(server.initialize(capabilities)["capabilities"]["positionEncoding"], c.agreed);
        const json published = server.open(kUri, "MAXAG\xC3\x89NTS          = 3\r\n* \xF0\x9D\x84\x9E x\r\n");
        EXPECT_EQ(FindDiagnostic(published, "unknown-keyword")["range"], Range(0, 0, c.keywordEnd));
        const json notText = FindDiagnostic(published, "not-text");
        EXPECT_EQ(notText["range"], Range(1, 2, c.clefEnd));
        EXPECT_EQ(notText["severity"], 1);
        // Deleting the character by the agreed units takes it away whole, and its fault with it.
        server.notify("textDocument/didChange", Change(Range(1, 2, c.clefEnd), "", 2));
        const json afterDeletion = server.diagnostics(kUri);
        for (const json& d : afterDeletion["diagnostics"])
            EXPECT_NE(d["code"], "not-text") << d.dump();
    }
}

// The lifecycle as the protocol states it: nothing before initialize, nothing after shutdown but
// exit, and the exit status says whether the shutdown came first.
TEST(LanguageServerLifecycle, AnswersRequestsOnlyBetweenInitializeAndShutdown)
{
    ServerSession server;
    EXPECT_EQ(server.request("textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", Position(0, 0)}})["error"]["code"], -32002);
    server.initialize();
    EXPECT_EQ(server.request("initialize", {{"capabilities", json::object()}})["error"]["code"], -32600) << "a second initialize";
    EXPECT_EQ(server.request("shutdown", nullptr)["result"], nullptr);
    EXPECT_EQ(server.request("textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", Position(0, 0)}})["error"]["code"], -32600);
    server.notify("exit", nullptr);
    EXPECT_EQ(server.finish(), 0);
}

TEST(LanguageServerLifecycle, EndsWithOneWithoutShutdown)
{
    const struct {
        const char* name;
        bool exit;
    } cases[] = {{"exit alone", true}, {"the input closed", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerSession server;
        server.initialize();
        if (c.exit)
            server.notify("exit", nullptr);
        EXPECT_EQ(server.finish(), 1);
    }
}

// A fault in one message is answered and the server goes on: the request after it is answered.
TEST(LanguageServerFaults, AnswersABadMessageWithAnErrorAndGoesOn)
{
    const struct {
        const char* name;
        std::string content;
        int code;
    } cases[] = {
        {"invalid JSON", "{\"jsonrpc\": \"2.0\", \"id\": 7, \"method\": ", -32700},
        {"JSON that is no object", "[1, 2, 3]", -32600},
        {"no jsonrpc version", R"({"id": 7, "method": "shutdown"})", -32600},
        {"an unknown method", R"({"jsonrpc": "2.0", "id": 7, "method": "textDocument/rename", "params": {}})", -32601},
        {"parameters of the wrong kind", R"({"jsonrpc": "2.0", "id": 7, "method": "textDocument/hover", "params": {"textDocument": 3}})", -32602},
        {"an id that is an object", R"({"jsonrpc": "2.0", "id": {}, "method": "shutdown"})", -32600},
        {"an id that is an object, without the version", R"({"id": {}, "method": "shutdown"})", -32600},
        {"an id that is a list, without a method", R"({"jsonrpc": "2.0", "id": [], "result": 1})", -32600},
        {"an id that is true, a method that is no text", R"({"jsonrpc": "2.0", "id": true, "method": 3})", -32600},
    };
    ServerSession server;
    server.initialize();
    server.open(kUri, "DIAGLEVEL          = 3\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.sendBytes("Content-Length: " + std::to_string(c.content.size()) + "\r\n\r\n" + c.content);
        const json answer = server.nextResponse();
        EXPECT_EQ(answer["error"]["code"], c.code);
        // An id JSON-RPC does not allow is answered as null.
        if (answer["id"] != 7) {
            EXPECT_TRUE(answer["id"].is_null()) << answer.dump();
        }
        // An unknown notification is no fault: it is dropped.
        server.notify("workspace/didRenameFiles", json::object());
        EXPECT_TRUE(server.request("textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", Position(0, 1)}})["result"].is_object());
    }
    server.request("shutdown", nullptr);
    server.notify("exit", nullptr);
    EXPECT_EQ(server.finish(), 0);
    EXPECT_EQ(server.standardError().find("qv7resp-lsp: error: a message that is no JSON\n"), 0u) << server.standardError();
}

// An escaped UTF-16 surrogate without its partner, which an editor may send in a document's text,
// costs the document nothing but that character.
TEST(LanguageServerFaults, ALoneSurrogateInATextIsOneCharacterReplaced)
{
    ServerSession server({"--code-page=437"});
    server.initialize();
    const std::string content = R"({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": )"
                                R"({"uri": "file:///nowhere/s.rsp", "languageId": "qv7resp", "version": 1, )"
                                R"("text": "* a \ud800 b \\ud800 \udc00x \ud83d\ude00\r\nCOMP = Harbor\r\n"}}})";
    server.sendBytes("Content-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content);
    const json published = server.diagnostics("file:///nowhere/s.rsp");
    EXPECT_TRUE(published["diagnostics"].is_array()) << "the document was opened";
    const json hover = server.request("textDocument/hover", {{"textDocument", {{"uri", "file:///nowhere/s.rsp"}}}, {"position", Position(1, 1)}});
    EXPECT_TRUE(hover["result"].is_object()) << hover.dump();
}

// A client that shows plain text alone gets plain text, without Markdown's marks.
TEST(LanguageServerFeatures, AClientOfPlainTextGetsPlainText)
{
    ServerSession server({"--code-page=437"});
    server.initialize({{"textDocument", {{"hover", {{"contentFormat", {"plaintext"}}}},
                                         {"completion", {{"completionItem", {{"documentationFormat", {"plaintext"}}}}}}}}});
    server.open(kUri, "COMP = Harbor\r\nDIAGLEVEL = 3\r\n");
    const json hover = server.request("textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", Position(1, 2)}})["result"];
    EXPECT_EQ(hover["contents"]["kind"], "plaintext");
    EXPECT_EQ(hover["contents"]["value"].get<std::string>().find("**"), std::string::npos) << hover.dump();
    const json completion = server.request("textDocument/completion", {{"textDocument", {{"uri", kUri}}}, {"position", Position(2, 0)}})["result"];
    std::size_t documented = 0;
    for (const json& item : completion["items"]) {
        if (!item.contains("documentation"))
            continue;
        EXPECT_EQ(item["documentation"]["kind"], "plaintext");
        ++documented;
    }
    EXPECT_GT(documented, 0u);
}

// A message longer than the server keeps is answered at once and skipped as it arrives, however
// large: 100 MB here.
TEST(LanguageServerFaults, SkipsAHundredMegabyteMessage)
{
    ServerSession server;
    server.initialize();
    server.sendBytes("Content-Length: 104857600\r\n\r\n");
    const json answer = server.nextResponse();
    EXPECT_EQ(answer["error"]["code"], -32600);
    EXPECT_EQ(answer["id"], nullptr);
    const std::string megabyte(1 << 20, ' ');
    for (int i = 0; i < 100; ++i)
        server.sendBytes(megabyte);
    EXPECT_EQ(server.request("shutdown", nullptr)["result"], nullptr);
    server.notify("exit", nullptr);
    EXPECT_EQ(server.finish(), 0);
}

// A stream that holds no messages any more is answered with a parse error, and the server ends.
TEST(LanguageServerFaults, EndsCleanlyWhenTheStreamBreaks)
{
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no Content-Length", "Content-Type: application/json\r\n\r\n{}"},
        {"a header line that is JSON", "{\"jsonrpc\": \"2.0\"}\r\n\r\n"},
        {"a header that never ends", std::string(20000, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerSession server;
        server.initialize();
        server.sendBytes(c.bytes);
        EXPECT_EQ(server.nextResponse()["error"]["code"], -32700);
        EXPECT_EQ(server.finish(), 1);
        EXPECT_NE(server.standardError().find("qv7resp-lsp: error: the input is no longer a stream of messages"), std::string::npos)
            << server.standardError();
    }

    // What came before the break in the same read is answered first.
    ServerSession server;
    server.initialize();
    const std::string request = json{{"jsonrpc", "2.0"}, {"id", 41}, {"method", "shutdown"}}.dump();
    server.sendBytes("Content-Length: " + std::to_string(request.size()) + "\r\n\r\n" + request + "no header\r\n\r\n");
    const json first = server.nextResponse();
    EXPECT_EQ(first["id"], 41);
    EXPECT_TRUE(first.contains("result")) << first.dump();
    EXPECT_EQ(server.nextResponse()["error"]["code"], -32700);
    EXPECT_EQ(server.finish(), 1);
}

// A request cancelled in the same batch is answered with RequestCancelled, not worked on.
TEST(LanguageServerFaults, AnswersACancelledRequestAsCancelled)
{
    ServerSession server;
    server.initialize();
    server.open(kUri, "DIAGLEVEL          = 3\r\n");
    const json request = {{"jsonrpc", "2.0"}, {"id", 90}, {"method", "textDocument/documentSymbol"}, {"params", {{"textDocument", {{"uri", kUri}}}}}};
    const json cancel = {{"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", {{"id", 90}}}};
    std::string bytes;
    for (const json& message : {request, cancel}) {
        const std::string content = message.dump();
        bytes += "Content-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content;
    }
    server.sendBytes(bytes);
    const json answer = server.nextResponse();
    EXPECT_EQ(answer["id"], 90);
    EXPECT_EQ(answer["error"]["code"], -32800);
}

// An editor that goes away closes the pipe: the server ends with one line, not a signal.
TEST(LanguageServerFaults, EndsWithOneLineWhenTheEditorStopsReading)
{
    ServerSession server;
    server.initialize();
    server.closeOutput();
    server.send({{"jsonrpc", "2.0"}, {"id", 5}, {"method", "shutdown"}});
    EXPECT_EQ(server.finish(), 2);
    EXPECT_EQ(server.standardError(), "qv7resp-lsp: error: standard output: Broken pipe\n");
}

// A password in a file that group or others may read is a problem, as the checker says of the
// file on disk; made its owner's alone and saved, the problem goes.
TEST(LanguageServerDiagnostics, FollowWhoMayReadTheFileOnDisk)
{
    const struct {
        const char* name;
        mode_t mode;
    } cases[] = {
        {"group and others may read it", 0644},
        {"its group alone may read it", 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        const std::string path = directory.file("with password.rsp");
        const std::string text = "COMP = Harbor\r\nOVERWRITE = YES\r\nCFGUPDATE = AUTO\r\nSAVEBACKUP = NO\r\nZARO_PASSWORD = x\r\n";
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        const std::string uri = "file://" + directory.path() + "/with%20password.rsp";
        ServerSession server;
        server.initialize();
        ASSERT_EQ(FindDiagnostic(server.open(uri, text), "secret-readable")["range"]["start"]["line"], 4);
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        server.notify("textDocument/didSave", {{"textDocument", {{"uri", uri}}}});
        EXPECT_EQ(server.diagnostics(uri)["diagnostics"], json::array());
    }
}

// A document closed is no longer checked: its problems are taken away, not left standing in the
// editor for a file nobody looks at through the server any more.
TEST(LanguageServerDiagnostics, AreTakenAwayWhenTheDocumentCloses)
{
    ServerSession server;
    server.initialize();
    ASSERT_FALSE(server.open(kUri, FaultyFile(false))["diagnostics"].empty());
    server.notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
    // A request after the close: what the close sends comes before its answer.
    server.send({{"jsonrpc", "2.0"}, {"id", 99}, {"method", "shutdown"}});
    std::vector<json> beforeAnswer;
    for (json message = server.next(); !message.contains("id"); message = server.next())
        beforeAnswer.push_back(message);
    const json cleared = {{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", {{"uri", kUri}, {"diagnostics", json::array()}}}};
    EXPECT_EQ(std::count(beforeAnswer.begin(), beforeAnswer.end(), cleared), 1) << json(beforeAnswer).dump(1);
}
