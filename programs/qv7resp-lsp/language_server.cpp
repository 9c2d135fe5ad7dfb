/*
 * Turns batches of framed JSON-RPC messages into answers and published problems for an editor. A
 * batch is parsed and searched for cancellations, then each message is dispatched in order as a
 * request or a notification, and at the end the problems of documents not yet published are sent.
 * Each open document carries two flags, analysed and published: edits, saves and changed settings
 * clear both, and the analysis is redone only when a request or the publishing next needs it.
 * Requests are refused until initialize has run and again after shutdown, while the exit
 * notification is obeyed at any time.
 */
#include "language_server.h"

#include "language_features.h"

#include "core/base/code_page.h"
#include "core/base/files.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

using nlohmann::json;

namespace {

// JSON-RPC's and the protocol's error codes.
enum ErrorCode {
    kParseError = -32700,
    kInvalidRequest = -32600,
    kMethodNotFound = -32601,
    kInvalidParams = -32602,
    kServerNotInitialized = -32002,
    kRequestCancelled = -32800,
    kRequestFailed = -32803,
};

constexpr const char* kVersion = "1.0";

// The protocol's TextDocumentSyncKind.Incremental.
constexpr int kIncrementalSync = 2;

// The id to answer a message with: its own when it is one JSON-RPC allows (a number or a text),
// else null, as the protocol asks of an invalid request.
json IdToAnswer(const json& message)
{
    if (!message.is_object() || !message.contains("id"))
        return nullptr;
    const json& id = message["id"];
    // A fractional number such as 1.5 is answered with null too, as only integers and texts count.
    return id.is_number_integer() || id.is_string() ? id : json(nullptr);
}

// A missing member or one of the wrong type throws a json::exception, which dispatch turns into an
// invalid parameters error.
TextPosition PositionOf(const json& position)
{
    return {position.at("line").get<std::size_t>(), position.at("character").get<std::size_t>()};
}

// The local file a file: URI names, its %XX escapes decoded; nothing for another scheme.
std::optional<std::string> LocalPath(const std::string& uri)
{
    constexpr std::string_view kScheme = "file://";
    if (!uri.starts_with(kScheme))
        return std::nullopt;
    std::string path;
    for (std::size_t at = kScheme.size(); at < uri.size(); ++at) {
        // The digit's value, or -1 for any other character, so that the valid digit 0 stays apart
        // from a failure.
        const auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
        // Both digits must be there and be hexadecimal; otherwise the '%' is copied as it stands.
        // "%4a" gives 4 * 16 + 10 = 74, the letter J.
        if (uri[at] == '%' && at + 2 < uri.size() && hex(uri[at + 1]) >= 0 && hex(uri[at + 2]) >= 0) {
            path += static_cast<char>(hex(uri[at + 1]) * 16 + hex(uri[at + 2]));
            // Skips the two digits; the loop's own step passes the '%'.
            at += 2;
        } else {
            path += uri[at];
        }
    }
    return path;
}

// The problems of the own bytes of the file behind `uri` (its line ends, its mark), read as the
// checker reads it; nothing when it names no regular file that can be read.
std::optional<std::vector<::Diagnostic>> FileBytesOf(const std::string& uri, ULONG codePage)
{
    const std::optional<std::string> path = LocalPath(uri);
    if (!path)
        return std::nullopt;
    // O_NONBLOCK keeps the server from hanging when the path is a FIFO without a writer, as the
    // kind of file is known only after opening.
    const int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    std::string bytes;
    // Asked of the descriptor rather than the path, so the answer is about the very file that is
    // read next.
    const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const int error = regular ? ReadInPieces(fd, [&](const char* piece, std::size_t size) {
        bytes.append(piece, size);
        return true;
    })
                              : EINVAL;
    // Closed before the error is looked at, so that no way out leaks the descriptor.
    close(fd);
    // After a failed read the bytes gathered so far are thrown away, since half a file could show
    // problems the whole does not have.
    if (error != 0)
        return std::nullopt;
    return FileByteProblems(bytes, codePage);
}

// Whether group or others may read the file behind `uri`, where a secret must not stand.
bool ReadableByOthers(const std::string& uri)
{
    const std::optional<std::string> path = LocalPath(uri);
    struct stat status {};
    // Mode 0640 gives true and 0600 false. A URI of another scheme, a missing file or anything but
    // a regular file gives false.
    return path && stat(path->c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

// A code page setting: a number or a text such as "932".
std::optional<ULONG> CodePageSetting(const json& value)
{
    // Negative and fractional numbers are not unsigned, so they fall through to no setting.
    if (value.is_number_unsigned())
        return IsKnownCodePage(value.get<ULONG>()) ? std::optional<ULONG>(value.get<ULONG>()) : std::nullopt;
    if (value.is_string()) {
        // A result of 0 is taken to mean that the text names no code page.
        const ULONG codePage = CodePageNamed(value.get<std::string>());
        return codePage != 0 ? std::optional<ULONG>(codePage) : std::nullopt;
    }
    return std::nullopt;
}

// The text member `key` of `object`; empty when it is missing or no text.
std::string TextMember(const json& object, const char* key)
{
    // The tests run in this order because reading a const object with [] needs the key to exist.
    // This lets receive ask it of any parsed value, even one that was no JSON.
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return {};
    return object[key].get<std::string>();
}

// The dump keeps the quotes of a text, so the number 7 and the text "7" remain different ids when
// cancellations are matched.
std::string IdText(const json& id)
{
    return id.dump();
}

}  // namespace

// The number and the converter describe the same code page and must change together, as
// applySettings does.
LanguageServer::LanguageServer(ULONG codePage, Send send, Log log)
    : send_(std::move(send)), log_(std::move(log)), codePageNumber_(codePage), codePage_(std::make_unique<CodePageText>(codePage))
{
}

// Every answer and notification leaves through here, written compactly on one line.
void LanguageServer::write(const json& message)
{
    // Every text comes from the client's valid UTF-8 or from our own conversions; should one not,
    // a replacement character is sent rather than nothing.
    send_(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

// The result member is written even when it is null, since a JSON-RPC response must hold either a
// result or an error.
void LanguageServer::respond(const json& id, json result)
{
    write({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void LanguageServer::fail(const json& id, int code, const std::string& message)
{
    write({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

// Without an id the client sends no answer, so nothing has to be awaited.
void LanguageServer::notify(const char* method, json params)
{
    write({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

// A cancellation takes effect only on requests of the same batch; for a request answered in an
// earlier batch it comes too late.
void LanguageServer::receive(std::span<const FramedMessage> batch)
{
    // Each message is read first, so that a cancellation reaches the requests before it; then
    // each is answered in the order it came.
    std::vector<json> messages(batch.size());
    std::set<std::string> cancelled;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (batch[i].kind != FramedMessage::Kind::Message)
            continue;
        // The last argument turns exceptions off: bad JSON yields a discarded value, which the
        // second pass reports in its turn. Lone surrogates are replaced first, as the parser would
        // refuse the whole message for one.
        messages[i] = json::parse(WithLoneSurrogatesReplaced(batch[i].content), nullptr, false);
        const json& message = messages[i];
        if (TextMember(message, "method") == "$/cancelRequest" && message.contains("params") && message["params"].is_object() &&
            message["params"].contains("id"))
            cancelled.insert(IdText(message["params"]["id"]));
    }
    // Once an exit or a broken stream has set ended_, the rest of the batch is left unanswered.
    for (std::size_t i = 0; i < batch.size() && !ended_; ++i) {
        const FramedMessage& framed = batch[i];
        switch (framed.kind) {
        case FramedMessage::Kind::Broken:
            log_(LogLevel::Error, "the input is no longer a stream of messages: " + framed.why);
            fail(nullptr, kParseError, "the input is no longer a stream of messages: " + framed.why);
            // A broken stream ends the server, as no later message boundary can be found; an
            // oversized message below costs only itself.
            broken_ = true;
            ended_ = true;
            break;
        case FramedMessage::Kind::Oversized:
            log_(LogLevel::Error, framed.why + " was skipped");
            fail(nullptr, kInvalidRequest, framed.why + " was skipped");
            break;
        case FramedMessage::Kind::Message:
            log_(LogLevel::Debug, "<- " + framed.content);
            if (messages[i].is_discarded()) {
                log_(LogLevel::Error, "a message that is no JSON");
                fail(nullptr, kParseError, "the message is no JSON");
            } else {
                dispatch(messages[i], cancelled);
            }
            break;
        }
    }
    // Publishing waits for the whole batch, so ten edits that arrive together lead to one set of
    // diagnostics per document rather than ten.
    if (!ended_)
        publishChanged();
}

// Checks the envelope before the content: the version, then the id, then the method. Only a
// message that passes reaches request or notification, and its id decides which of the two.
void LanguageServer::dispatch(const json& message, const std::set<std::string>& cancelled)
{
    if (TextMember(message, "jsonrpc") != "2.0") {
        log_(LogLevel::Error, "a message that is no JSON-RPC 2.0 object");
        fail(IdToAnswer(message), kInvalidRequest, "the message is no JSON-RPC 2.0 request or notification");
        return;
    }
    const bool hasId = message.contains("id");
    // An id that is present but null is refused here and not taken for a notification.
    if (hasId && !message["id"].is_number_integer() && !message["id"].is_string()) {
        fail(nullptr, kInvalidRequest, "a request's id is a number or a text");
        return;
    }
    if (!message.contains("method")) {
        // A response: the server sends no requests, so none is awaited.
        if (!hasId || (!message.contains("result") && !message.contains("error")))
            fail(IdToAnswer(message), kInvalidRequest, "the message has no method");
        return;
    }
    if (!message["method"].is_string()) {
        fail(IdToAnswer(message), kInvalidRequest, "the method is no text");
        return;
    }
    const std::string method = message["method"].get<std::string>();
    // Missing params become an empty object, so a handler that needs a member throws and the
    // client hears of invalid parameters.
    const json params = message.contains("params") ? message["params"] : json::object();
    if (!hasId) {
        try {
            // A notification has no id to answer, so its bad parameters are only logged.
            notification(method, params);
        } catch (const json::exception& e) {
            log_(LogLevel::Error, method + ": invalid parameters: " + e.what());
        }
        return;
    }
    const json& id = message["id"];
    log_(LogLevel::Info, method + " " + IdText(id));
    // Stands before the other checks, so a cancelled request has no effect at all: a cancelled
    // initialize leaves the server uninitialised, a cancelled shutdown leaves it running.
    if (cancelled.contains(IdText(id)))
        return fail(id, kRequestCancelled, "the request was cancelled");
    if (method != "initialize" && !initialized_)
        return fail(id, kServerNotInitialized, "the server has not been initialised");
    // This also refuses a second shutdown and an initialize that comes after one.
    if (shutDown_)
        return fail(id, kInvalidRequest, "the server has been shut down");
    try {
        Answer answer = request(method, params);
        // An error code of 0 marks success; only then is the result sent.
        if (answer.errorCode != 0)
            return fail(id, answer.errorCode, answer.errorMessage);
        respond(id, std::move(answer.result));
    } catch (const json::exception& e) {
        log_(LogLevel::Error, method + ": invalid parameters: " + e.what());
        fail(id, kInvalidParams, std::string("invalid parameters: ") + e.what());
    }
}

LanguageServer::Answer LanguageServer::request(const std::string& method, const json& params)
{
    if (method == "initialize") {
        if (initialized_)
            return Answer(kInvalidRequest, "the server was initialised already");
        return initialize(params);
    }
    if (method == "shutdown") {
        // Only sets the flag; the loop goes on until exit arrives.
        shutDown_ = true;
        return json(nullptr);
    }
    // The method is recognised before the document is looked up, so an unknown one is reported as
    // such and not as lacking a textDocument.
    const bool aboutDocument = method == "textDocument/completion" || method == "textDocument/hover" || method == "textDocument/codeAction" ||
                               method == "textDocument/formatting" || method == "textDocument/documentSymbol" ||
                               method == "textDocument/semanticTokens/full";
    if (!aboutDocument)
        return Answer(kMethodNotFound, "no method " + method);
    OpenDocument* open = find(params);
    // A document that is not open gets the empty result of its method: null for a hover or tokens,
    // an empty list for the others.
    if (open == nullptr)
        return method == "textDocument/hover" || method == "textDocument/semanticTokens/full" ? json(nullptr) : json::array();
    // The context holds references to the document, its facts and the code page, so it must not
    // outlive this call. Going through analysed makes the facts match the present text.
    const FeatureContext context{open->document, analysed(*open).facts, *codePage_, encoding_, hoverMarkdown_, completionMarkdown_};
    if (method == "textDocument/completion")
        return Completion(context, PositionOf(params.at("position")));
    if (method == "textDocument/hover")
        return Hover(context, PositionOf(params.at("position")));
    if (method == "textDocument/codeAction") {
        const json& range = params.at("range");
        // Only the lines of the range count; its characters must be given but are not used.
        return CodeActions(context, PositionOf(range.at("start")).line, PositionOf(range.at("end")).line);
    }
    if (method == "textDocument/formatting") {
        std::variant<json, std::string> edits = Formatting(context);
        // The text alternative is the reason why the document cannot be written, and becomes a
        // failed request rather than an empty list of edits.
        if (const std::string* why = std::get_if<std::string>(&edits))
            return Answer(kRequestFailed, "not formatted: " + *why);
        return std::get<json>(std::move(edits));
    }
    if (method == "textDocument/semanticTokens/full")
        return SemanticTokens(context);
    // Of the methods let through above, only textDocument/documentSymbol is left here. A new one
    // needs its own branch before this line.
    return DocumentSymbols(context);
}

void LanguageServer::notification(const std::string& method, const json& params)
{
    // Tested before the state is, so a client can end the server even if it never initialised it.
    if (method == "exit") {
        ended_ = true;
        return;
    }
    // Before initialisation and after shutdown, every other notification is dropped.
    if (!initialized_ || shutDown_)
        return;
    if (method == "textDocument/didOpen")
        didOpen(params);
    else if (method == "textDocument/didChange")
        didChange(params);
    else if (method == "textDocument/didClose")
        didClose(params);
    else if (method == "textDocument/didSave")
        didSave(params);
    else if (method == "workspace/didChangeConfiguration")
        applySettings(params.at("settings"));
    // Anything else ("initialized", "$/setTrace", "$/cancelRequest" of a request already
    // answered) needs nothing from us.
}

json LanguageServer::initialize(const json& params)
{
    initialized_ = true;
    // The first encoding the client offers that we know; UTF-16 when it offers none.
    if (params.contains("capabilities") && params["capabilities"].contains("general") &&
        params["capabilities"]["general"].contains("positionEncodings")) {
        for (const json& name : params["capabilities"]["general"]["positionEncodings"]) {
            if (name.is_string()) {
                if (const std::optional<PositionEncoding> encoding = PositionEncodingNamed(name.get<std::string>())) {
                    encoding_ = *encoding;
                    // The client lists its encodings by preference, so the search stops at the
                    // first one known.
                    break;
                }
            }
        }
    }
    // Markdown unless the client names the formats it shows and Markdown is not among them.
    const auto showsMarkdown = [&](const json::json_pointer& formats) {
        // A missing path counts as yes. An array given without "markdown", an empty one included,
        // counts as no.
        if (!params.contains(formats) || !params[formats].is_array())
            return true;
        return std::any_of(params[formats].begin(), params[formats].end(), [](const json& f) { return f == "markdown"; });
    };
    hoverMarkdown_ = showsMarkdown(json::json_pointer("/capabilities/textDocument/hover/contentFormat"));
    completionMarkdown_ = showsMarkdown(json::json_pointer("/capabilities/textDocument/completion/completionItem/documentationFormat"));
    // Start options take the same way as later configuration changes, so both accept the same
    // keys.
    if (params.contains("initializationOptions") && params["initializationOptions"].is_object())
        applySettings(params["initializationOptions"]);
    log_(LogLevel::Info, std::string("positions in ") + NameOf(encoding_) + ", code page " + std::to_string(codePageNumber_));
    // What is announced here must agree with what request and notification handle. The position
    // encoding in particular is the one every later position is read and written in.
    return {{"capabilities",
             {{"positionEncoding", NameOf(encoding_)},
              {"textDocumentSync", {{"openClose", true}, {"change", kIncrementalSync}, {"save", {{"includeText", false}}}}},
              {"completionProvider", {{"triggerCharacters", {"=", ","}}}},
              {"hoverProvider", true},
              {"codeActionProvider", {{"codeActionKinds", {"quickfix", "refactor.rewrite"}}}},
              {"documentFormattingProvider", true},
              {"documentSymbolProvider", true},
              {"semanticTokensProvider", {{"legend", SemanticTokensLegend()}, {"full", true}}}}},
            {"serverInfo", {{"name", "qv7resp-lsp"}, {"version", kVersion}}}};
}

void LanguageServer::applySettings(const json& settings)
{
    // Settings come as the client's section for us or as our keys themselves.
    const json& ours = settings.is_object() && settings.contains("qv7resp") ? settings["qv7resp"] : settings;
    // Settings that are null or of another type change nothing.
    if (!ours.is_object())
        return;
    if (ours.contains("codePage")) {
        const std::optional<ULONG> codePage = CodePageSetting(ours["codePage"]);
        if (!codePage) {
            // A bad code page is only logged; the one in use stays, and the other settings are
            // still read.
            log_(LogLevel::Error, "codePage " + ours["codePage"].dump() + " is none of 437, 932, 936, 949, 950; kept " + std::to_string(codePageNumber_));
        } else if (*codePage != codePageNumber_) {
            // Reached only when the page differs, so repeating the same setting costs no new
            // analysis of the open documents.
            codePageNumber_ = *codePage;
            codePage_ = std::make_unique<CodePageText>(*codePage);
            // Both flags are cleared for every document: the first has the facts worked out anew,
            // the second has them sent at the end of the batch.
            for (auto& [uri, open] : documents_)
                open->analysed = open->published = false;
        }
    }
    // A negative or fractional number is ignored, and 0 lifts the limit.
    if (ours.contains("maxProblems") && ours["maxProblems"].is_number_unsigned()) {
        analysis_.problemLimit = ours["maxProblems"].get<std::size_t>();
        for (auto& [uri, open] : documents_)
            open->analysed = open->published = false;
    }
}

// Throws when the params name no URI, but gives null for a URI that is not open, so callers can
// tell a malformed message from an unknown document. The map keeps ownership.
LanguageServer::OpenDocument* LanguageServer::find(const json& params)
{
    const auto found = documents_.find(params.at("textDocument").at("uri").get<std::string>());
    return found == documents_.end() ? nullptr : found->second.get();
}

LanguageServer::OpenDocument& LanguageServer::analysed(OpenDocument& open)
{
    if (!open.analysed) {
        // A copy, so that what holds for this one document does not end up in the settings shared
        // by all.
        AnalysisSettings settings = analysis_;
        settings.readableByOthers = open.readableByOthers;
        // The pointer leads into the open document's own list. It stays null when the file could
        // not be read, and the line ends are then not judged.
        if (open.fileBytes)
            settings.fileByteProblems = &*open.fileBytes;
        open.facts = AnalyzeDocument(open.document, *codePage_, settings);
        open.analysed = true;
    }
    return open;
}

void LanguageServer::didOpen(const json& params)
{
    const json& item = params.at("textDocument");
    const std::string uri = item.at("uri").get<std::string>();
    // All members are read before documents_ is touched, so a malformed message leaves the open
    // documents as they were.
    auto open = std::make_unique<OpenDocument>(Document(uri, item.at("version").get<std::int64_t>(), item.at("text").get<std::string>()));
    open->readableByOthers = ReadableByOthers(uri);
    open->fileBytes = FileBytesOf(uri, codePageNumber_);
    // Opening a URI that is already open replaces its earlier entry, text and facts together.
    documents_[uri] = std::move(open);
}

void LanguageServer::didChange(const json& params)
{
    OpenDocument* open = find(params);
    if (open == nullptr) {
        log_(LogLevel::Error, "a change to a document that is not open");
        return;
    }
    // The changes build on each other: each range refers to the text the one before left. After
    // "x" is inserted at the start of "abc", character 1 is the 'a'. Their order must therefore be
    // kept.
    for (const json& change : params.at("contentChanges")) {
        if (change.contains("range")) {
            const json& range = change["range"];
            // Positions are counted in the encoding agreed on in initialize; another one would cut
            // the text at the wrong place on lines beyond ASCII.
            open->document.change(PositionOf(range.at("start")), PositionOf(range.at("end")), change.at("text").get<std::string>(), encoding_);
        } else {
            open->document.replace(change.at("text").get<std::string>());
        }
    }
    open->document.setVersion(params.at("textDocument").at("version").get<std::int64_t>());
    open->analysed = open->published = false;
}

void LanguageServer::didClose(const json& params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    // The empty list takes the document's problems off the client's display, as each publication
    // replaces the last. Closing a document that was not open sends nothing.
    if (documents_.erase(uri) != 0)
        notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
}

void LanguageServer::didSave(const json& params)
{
    // Saving may have made the file another's to read, or its owner's alone, and wrote its bytes.
    if (OpenDocument* open = find(params)) {
        open->readableByOthers = ReadableByOthers(open->document.uri());
        open->fileBytes = FileBytesOf(open->document.uri(), codePageNumber_);
        // The text is the same, but the facts also depend on the file's permissions and bytes, so
        // they must be worked out again.
        open->analysed = open->published = false;
    }
}

void LanguageServer::publishChanged()
{
    for (auto& [uri, open] : documents_) {
        if (open->published)
            continue;
        // Reuses the facts when a request in this batch already had them made. This must run
        // before the findings are read below, which would otherwise be those of the older text.
        const FeatureContext context{open->document, analysed(*open).facts, *codePage_, encoding_, hoverMarkdown_, completionMarkdown_};
        json diagnostics = json::array();
        for (const Finding& finding : open->facts.findings) {
            const Diagnostic& d = finding.diagnostic;
            // The range comes from the finding's offsets in the UTF-8 text, not from the
            // diagnostic's column, which counts code page bytes. Severity 1 is the protocol's
            // error and 2 its warning.
            diagnostics.push_back({{"range", RangeJson(context, finding.start, finding.end)},
                                   {"severity", d.severity == Severity::Error ? 1 : 2},
                                   {"code", TextOf(d.rule).name},
                                   {"source", "qv7resp-check"},
                                   {"message", d.message}});
        }
        // Sent even when there are no findings, as only this clears problems shown earlier. The
        // version tells the client which state of the text the problems belong to.
        notify("textDocument/publishDiagnostics", {{"uri", uri}, {"version", open->document.version()}, {"diagnostics", std::move(diagnostics)}});
        open->published = true;
    }
}
