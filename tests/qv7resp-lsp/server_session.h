// The language server in a child process, driven over its standard input and output as an editor
// drives it. Every wait has a deadline: a server that does not answer fails the test at once.
#pragma once

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

class ServerSession {
public:
    explicit ServerSession(std::vector<std::string> arguments = {});
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    // Sends `bytes` as they are, reading what the server writes meanwhile so that neither waits.
    void sendBytes(std::string_view bytes);
    void send(const nlohmann::json& message);
    void notify(const std::string& method, nlohmann::json params);
    // Sends a request and answers the whole response message, keeping notifications for later.
    nlohmann::json request(const std::string& method, nlohmann::json params);
    // The `initialize` request and the `initialized` notification; answers the result.
    nlohmann::json initialize(nlohmann::json capabilities = nlohmann::json::object(),
                              nlohmann::json initializationOptions = nlohmann::json());

    // The next message the server sends, whatever it is.
    nlohmann::json next();
    // The next response, skipping notifications.
    nlohmann::json nextResponse();
    // The diagnostics published next for `uri`.
    nlohmann::json diagnostics(const std::string& uri);

    // Opens a document and answers its first diagnostics.
    nlohmann::json open(const std::string& uri, const std::string& text, int version = 1);

    // Closes the pipe the server writes to, as an editor that went away does.
    void closeOutput();
    // Closes the server's input and answers its exit status (-1 for a signal).
    int finish();
    // What the server wrote on standard error, once it has finished.
    const std::string& standardError() const { return standardError_; }

private:
    bool readSome(int timeoutMilliseconds);
    std::optional<nlohmann::json> takeMessage();
    void receiveOne();
    // The first message received, or to be received, that `wanted` takes; the others stay.
    nlohmann::json take(const std::function<bool(const nlohmann::json&)>& wanted);

    pid_t pid_ = -1;
    int input_ = -1;   // the server's standard input
    int output_ = -1;  // its standard output
    int error_ = -1;   // a file holding its standard error
    std::string received_;
    std::deque<nlohmann::json> pending_;  // received, not yet taken
    int nextId_ = 1;
    std::string standardError_;
};

// The text of a file in the code page, as an editor hands it over: UTF-8.
std::string Utf8Of(std::string_view bytes, unsigned long codePage);
