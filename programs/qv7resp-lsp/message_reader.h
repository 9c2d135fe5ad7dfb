// The language server protocol's framing: each message is a block of "Name: value" header lines
// ended by an empty line, then exactly Content-Length bytes of JSON. Takes the stream in pieces of
// any size and answers whole messages; knows nothing of JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// More than any document an editor sends, far less than a mistake could fill memory with.
inline constexpr std::size_t kLargestMessage = 64 * 1024 * 1024;

// What the stream held next.
struct FramedMessage {
    enum class Kind {
        Message,    // `content` is the message
        Oversized,  // a message longer than the limit, skipped without being kept
        Broken,     // the stream can no longer be read as messages: `why` says what broke it
    };
    Kind kind = Kind::Message;
    std::string content;
    std::string why;
};

class MessageReader {
public:
    explicit MessageReader(std::size_t largestMessage = kLargestMessage) : largestMessage_(largestMessage) {}

    void feed(const char* bytes, std::size_t size);

    // The next message whose bytes have all arrived; nothing while more are needed. Once the
    // stream is broken, every later call answers nothing.
    std::optional<FramedMessage> next();

    // Whether bytes of a message that has not ended are waiting: the stream ended in the middle.
    bool midMessage() const { return start_ < buffer_.size() || state_ != State::Header; }

private:
    enum class State { Header, Content, Skipping, Broken };

    std::optional<FramedMessage> readHeader();
    FramedMessage broken(std::string why);
    void compact();

    std::size_t largestMessage_;
    State state_ = State::Header;
    std::string buffer_;     // bytes not yet answered, from `start_`
    std::size_t start_ = 0;
    std::size_t length_ = 0;  // Content, Skipping: the bytes the message still needs or skips
};

// `content`, a JSON text, with every escaped UTF-16 surrogate that has no partner ("\\ud800"
// alone) written as U+FFFD: a JSON parser refuses the whole message for one, and an editor may
// send one in the text of a document.
std::string WithLoneSurrogatesReplaced(std::string_view content);
