/*
 * Runs the language server as a child process and talks to it through two pipes, while its
 * standard error goes to an in-memory file. Outgoing JSON gets a length header and is written by
 * sendBytes. Incoming bytes gather in received_, takeMessage cuts whole messages from them, and
 * receiveOne queues those in pending_. The methods that wait for a message go through take, which
 * searches the queue in order of arrival, so what one caller passes over stays for the next.
 * finish comes last: it reaps the child and fills the text standardError returns.
 */
#include "server_session.h"

#include "core/base/code_page_text.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using nlohmann::json;

namespace {

constexpr int kDeadlineMilliseconds = 20000;

[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(what);
}

}  // namespace

std::string Utf8Of(std::string_view bytes, unsigned long codePage)
{
    return CodePageText(codePage).toUtf8(bytes);
}

ServerSession::ServerSession(std::vector<std::string> arguments)
{
    int in[2];
    int out[2];
    // The close-on-exec flag is not copied by dup2, so the server keeps just its three standard
    // streams. Were it to inherit in[1], closing input_ in finish would never give it an end of
    // file.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        Fail("no pipe");
    error_ = memfd_create("server-stderr", MFD_CLOEXEC);
    arguments.insert(arguments.begin(), QV7RESP_LSP);
    std::vector<char*> argv;
    // The pointers reach into the strings of `arguments`, so they are taken after the insertion
    // above, which may move those strings.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(error_, STDERR_FILENO);
        // An ignored signal stays ignored across execv, and an earlier session in this process has
        // set SIGPIPE to be ignored.
        std::signal(SIGPIPE, SIG_DFL);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
    // POLLOUT promises room for some bytes, not for a whole message. A blocking write of a long
    // one could wait on a server that is itself waiting for its output to be read.
    fcntl(input_, F_SETFL, O_NONBLOCK);
    // The server may end while we write; we learn of it from the write's error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
}

ServerSession::~ServerSession()
{
    // finish sets pid_ to -1 once the child is reaped; kill with -1 would signal every process
    // this user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {input_, output_, error_}) {
        if (fd >= 0)
            close(fd);
    }
}

bool ServerSession::readSome(int timeoutMilliseconds)
{
    if (output_ < 0)
        return false;
    pollfd fd{output_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMilliseconds) <= 0)
        return false;
    char buffer[65536];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0)
        return false;
    received_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

void ServerSession::sendBytes(std::string_view bytes)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMilliseconds * 3);
    while (!bytes.empty()) {
        pollfd fds[2] = {{input_, POLLOUT, 0}, {output_, POLLIN, 0}};
        poll(fds, 2, 1000);
        if ((fds[1].revents & POLLIN) != 0)
            readSome(0);
        if ((fds[0].revents & (POLLERR | POLLHUP)) != 0)
            Fail("the server stopped reading");
        if ((fds[0].revents & POLLOUT) != 0) {
            const ssize_t wrote = write(input_, bytes.data(), bytes.size());
            if (wrote < 0 && errno != EAGAIN)
                Fail(std::string("writing to the server: ") + std::strerror(errno));
            if (wrote > 0)
                bytes.remove_prefix(static_cast<std::size_t>(wrote));
        }
        if (std::chrono::steady_clock::now() > deadline)
            Fail("the server took no input for a minute");
    }
}

void ServerSession::send(const json& message)
{
    const std::string content = message.dump();
    sendBytes("Content-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content);
}

void ServerSession::notify(const std::string& method, json params)
{
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

json ServerSession::request(const std::string& method, json params)
{
    const int id = nextId_++;
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
    // Messages with a method stay in pending_, but a response with another id is taken out and
    // dropped here.
    for (;;) {
        json message = nextResponse();
        if (message.contains("id") && message["id"] == id)
            return message;
    }
}

json ServerSession::initialize(json capabilities, json initializationOptions)
{
    json params = {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", std::move(capabilities)}};
    if (!initializationOptions.is_null())
        params["initializationOptions"] = std::move(initializationOptions);
    json response = request("initialize", std::move(params));
    if (!response.contains("result"))
        Fail("initialize failed: " + response.dump());
    notify("initialized", json::object());
    return response["result"];
}

std::optional<json> ServerSession::takeMessage()
{
    const std::size_t headerEnd = received_.find("\r\n\r\n");
    if (headerEnd == std::string::npos)
        return std::nullopt;
    const std::string header = received_.substr(0, headerEnd);
    constexpr std::string_view kLength = "Content-Length: ";
    if (!header.starts_with(kLength))
        Fail("the server wrote a header without Content-Length: " + header);
    const std::size_t length = std::stoul(header.substr(kLength.size()));
    // With "Content-Length: 7" the header ends at 17, the body starts at 21 and 28 bytes are
    // needed. Until they are there, received_ is left untouched for the next try.
    if (received_.size() < headerEnd + 4 + length)
        return std::nullopt;
    json message = json::parse(received_.substr(headerEnd + 4, length));
    received_.erase(0, headerEnd + 4 + length);
    return message;
}

void ServerSession::receiveOne()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMilliseconds);
    for (;;) {
        // The buffer is tried before the pipe, since one read may have brought several messages.
        if (std::optional<json> message = takeMessage()) {
            pending_.push_back(std::move(*message));
            return;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || !readSome(static_cast<int>(left)))
            Fail("no message from the server within the deadline");
    }
}

json ServerSession::take(const std::function<bool(const json&)>& wanted)
{
    for (std::size_t seen = 0;; ++seen) {
        if (seen == pending_.size())
            receiveOne();
        if (wanted(pending_[seen])) {
            json message = std::move(pending_[seen]);
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(seen));
            return message;
        }
    }
}

json ServerSession::next()
{
    return take([](const json&) { return true; });
}

json ServerSession::nextResponse()
{
    return take([](const json& message) { return !message.contains("method"); });
}

json ServerSession::diagnostics(const std::string& uri)
{
    return take([&](const json& message) {
        // The method is compared first because a response has no "params", and indexing a const
        // json by a missing key is undefined.
        return message.value("method", "") == "textDocument/publishDiagnostics" && message["params"]["uri"] == uri;
    })["params"];
}

json ServerSession::open(const std::string& uri, const std::string& text, int version)
{
    notify("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"languageId", "qv7resp"}, {"version", version}, {"text", text}}}});
    return diagnostics(uri);
}

void ServerSession::closeOutput()
{
    close(output_);
    output_ = -1;
}

int ServerSession::finish()
{
    close(input_);
    input_ = -1;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMilliseconds);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        // Output is still drained here, as a server blocked on a full pipe could not exit.
        readSome(50);
        if (std::chrono::steady_clock::now() > deadline)
            Fail("the server did not end when its input was closed");
    }
    pid_ = -1;
    standardError_.clear();
    char buffer[4096];
    // The child's descriptor shares its file offset with error_, which therefore stands at the end
    // of what was written; pread starts from 0 regardless.
    for (ssize_t got; (got = pread(error_, buffer, sizeof buffer, static_cast<off_t>(standardError_.size()))) > 0;)
        standardError_.append(buffer, static_cast<std::size_t>(got));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
