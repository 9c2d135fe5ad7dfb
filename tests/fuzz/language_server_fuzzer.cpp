// Feeds arbitrary input to the language server: as a raw byte stream through its framing, or as
// a run of message contents, each framed, after an initialize and the opening of a document with
// problems, so that every request reaches a document. The sanitizers report any fault; the checks
// below report an answer that is no JSON-RPC message.
//
// Input: one byte choosing the code page and, in its high bit, the mode (raw stream, or contents
// separated by NUL bytes); one byte giving the size of the pieces the stream arrives in; then the
// input. language_server.dict gives the fuzzer the protocol's words.
#include "language_server.h"
#include "message_reader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Framed(const std::string& content)
{
    return "Content-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content;
}

const std::string kOpening =
    Framed(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{"general":{"positionEncodings":["utf-8"]}}}})") +
    Framed(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///f.rsp","version":1,"text":)"
           R"("* OXM QV7 for Korvo - Harbor\r\n\r\nFILE              = C:\\ROZAVA\r\nCOMP              = Harbr\r\nCOMP              = Manual\r\n)"
           R"(OVERWRITE         = YES\r\n\r\nMAXAGENT           = 3\r\n* qv7resp-check: ignore value-range -- x\r\nDIAGLEVEL          = 9\r\n)"
           R"(*AGENT_STACK_SZ    = 8 - 1000\r\nDFT_MON_LOCK       = O\r\n\u65e5\u672c = \ud834\udd1e"}}})");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    constexpr ULONG kCodePages[] = {437, 932, 936, 949, 950};
    const ULONG codePage = kCodePages[(data[0] & 0x7F) % 5];
    const bool contents = (data[0] & 0x80) != 0;
    const std::size_t piece = 1 + data[1];
    const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string stream = kOpening;
    if (contents) {
        std::size_t start = 0;
        for (std::size_t end; (end = input.find('\0', start)) != std::string::npos; start = end + 1)
            stream += Framed(input.substr(start, end - start));
        stream += Framed(input.substr(start));
    } else {
        stream += input;
    }

    const auto send = [](const std::string& content) {
        const nlohmann::json message = nlohmann::json::parse(content, nullptr, false);
        if (message.is_discarded() || !message.is_object() || message["jsonrpc"] != "2.0")
            std::abort();
    };
    LanguageServer server(codePage, send, [](LogLevel, const std::string&) {});
    MessageReader reader(1 << 20);
    std::vector<FramedMessage> batch;
    for (std::size_t at = 0; at < stream.size() && !server.ended(); at += piece) {
        reader.feed(stream.data() + at, std::min(piece, stream.size() - at));
        batch.clear();
        while (std::optional<FramedMessage> message = reader.next())
            batch.push_back(std::move(*message));
        server.receive(batch);
    }
    return 0;
}
