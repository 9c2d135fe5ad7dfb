// The language server's answer to a keystroke: the time from a change notification to the
// diagnostics published, for a file of every Harbor keyword and for one of 10,000 lines.
// Aim: under 5 ms and under 100 ms. Run: build/bench/language_server_bench
#include "language_server.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string kUri = "file:///bench/answers.rsp";

std::string ReadExample(const char* name)
{
    std::ifstream file(std::string(QV7RESP_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

FramedMessage Message(const nlohmann::json& message)
{
    return {FramedMessage::Kind::Message, message.dump(), {}};
}

// The keystroke: DIAGLEVEL's value (line 28 of the example) typed over, 3 and 4 in turn.
void TypeOverDiagLevel(benchmark::State& state, const std::string& text)
{
    std::size_t published = 0;
    LanguageServer server(437, [&](const std::string& content) { published += content.find("publishDiagnostics") != std::string::npos; },
                          [](LogLevel, const std::string&) {});
    const FramedMessage opening[] = {
        Message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", nlohmann::json::object()}}}}),
        Message({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                 {"params", {{"textDocument", {{"uri", kUri}, {"languageId", "qv7resp"}, {"version", 1}, {"text", text}}}}}}),
    };
    server.receive(opening);
    int version = 2;
    for (auto _ : state) {
        const FramedMessage change[] = {Message(
            {{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
             {"params", {{"textDocument", {{"uri", kUri}, {"version", version}}},
                         {"contentChanges", {{{"range", {{"start", {{"line", 27}, {"character", 21}}}, {"end", {{"line", 27}, {"character", 22}}}}},
                                              {"text", version % 2 == 0 ? "4" : "3"}}}}}}})};
        server.receive(change);
        ++version;
    }
    if (published != static_cast<std::size_t>(version - 1))
        state.SkipWithError("a change was not published");
}

void EveryHarborKeyword(benchmark::State& state)
{
    TypeOverDiagLevel(state, ReadExample("harbor.rsp"));
}

void TenThousandLines(benchmark::State& state)
{
    std::string text = ReadExample("harbor.rsp");
    for (int line = 87; line < 10000; ++line)
        text += "* note " + std::to_string(line) + ": the agents of this site restart at night\r\n";
    TypeOverDiagLevel(state, text);
}

}  // namespace

BENCHMARK(EveryHarborKeyword)->Unit(benchmark::kMillisecond);
BENCHMARK(TenThousandLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
