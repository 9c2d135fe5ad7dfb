// The language server: JSON-RPC over the framed messages, the protocol's lifecycle, the open
// documents and their diagnostics. Knows nothing of standard input and output: it is handed the
// messages that arrived together and sends each answer through `send`.
#pragma once

#include "core/base/code_page_text.h"
#include "core/base/types.h"
#include "document.h"
#include "document_analysis.h"
#include "message_reader.h"
#include "text_positions.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>

enum class LogLevel { Error, Info, Debug };

class LanguageServer {
public:
    using Send = std::function<void(const std::string& content)>;
    using Log = std::function<void(LogLevel level, const std::string& text)>;

    // Reads documents in `codePage` unless the client's settings name another.
    LanguageServer(ULONG codePage, Send send, Log log);

    // Takes the messages that arrived together, in order: a cancellation among them reaches the
    // requests before it that wait in the same batch. Then publishes the diagnostics of every
    // document that changed.
    void receive(std::span<const FramedMessage> batch);

    // The client sent `exit`, or the stream broke: nothing more is read.
    bool ended() const { return ended_; }
    // The status to end with: 0 after shutdown and exit, 1 otherwise, as the protocol asks.
    int exitStatus() const { return shutDown_ && !broken_ ? 0 : 1; }

private:
    struct OpenDocument {
        explicit OpenDocument(Document d) : document(std::move(d)) {}
        Document document;
        DocumentFacts facts;
        bool readableByOthers = false;
        std::optional<std::vector<::Diagnostic>> fileBytes;  // the problems of the file's own bytes; none: no file
        bool analysed = false;
        bool published = false;
    };

    // A request's result, or the error it is answered with.
    struct Answer {
        Answer(nlohmann::json r) : result(std::move(r)) {}
        Answer(int code, std::string message) : errorCode(code), errorMessage(std::move(message)) {}
        nlohmann::json result;
        int errorCode = 0;  // 0: none
        std::string errorMessage;
    };

    void dispatch(const nlohmann::json& message, const std::set<std::string>& cancelled);
    Answer request(const std::string& method, const nlohmann::json& params);
    void notification(const std::string& method, const nlohmann::json& params);

    nlohmann::json initialize(const nlohmann::json& params);
    void applySettings(const nlohmann::json& settings);
    void didOpen(const nlohmann::json& params);
    void didChange(const nlohmann::json& params);
    void didClose(const nlohmann::json& params);
    void didSave(const nlohmann::json& params);

    OpenDocument* find(const nlohmann::json& params);
    OpenDocument& analysed(OpenDocument& open);
    void publishChanged();

    void respond(const nlohmann::json& id, nlohmann::json result);
    void fail(const nlohmann::json& id, int code, const std::string& message);
    void notify(const char* method, nlohmann::json params);
    void write(const nlohmann::json& message);

    Send send_;
    Log log_;
    ULONG codePageNumber_;
    std::unique_ptr<CodePageText> codePage_;
    PositionEncoding encoding_ = PositionEncoding::Utf16;
    AnalysisSettings analysis_;
    std::map<std::string, std::unique_ptr<OpenDocument>> documents_;
    bool initialized_ = false;
    bool hoverMarkdown_ = true;
    bool completionMarkdown_ = true;
    bool shutDown_ = false;
    bool ended_ = false;
    bool broken_ = false;
};
