/*
 * Cuts a byte stream into messages with a small state machine and repairs escapes in their JSON
 * text. Bytes are appended by feed(), and next() is then called until it answers nothing, moving
 * from Header to Content and back for each message. A message over the limit goes through
 * Skipping, where feed() discards its bytes, and a malformed header leads to Broken, which is
 * final. The consumed part of the buffer is marked by `start_` and physically removed only now and
 * then. WithLoneSurrogatesReplaced uses none of this state and works on any JSON text.
 */
#include "message_reader.h"

#include "core/base/text.h"

#include <charconv>
#include <string_view>

namespace {

// A header block longer than this is no header: a client sends two short lines.
constexpr std::size_t kLongestHeader = 8192;

// Folds only A to Z, whatever the locale; header names are ASCII.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

void MessageReader::feed(const char* bytes, std::size_t size)
{
    if (state_ == State::Broken)
        return;
    if (state_ == State::Skipping) {
        // The skipped bytes are never kept, whatever their number.
        const std::size_t skipped = std::min(size, length_);
        length_ -= skipped;
        bytes += skipped;
        size -= skipped;
        if (length_ == 0)
            state_ = State::Header;
    }
    buffer_.append(bytes, size);
}

FramedMessage MessageReader::broken(std::string why)
{
    // The buffer goes too, because without a trustworthy length there is no telling where the next
    // message would start.
    state_ = State::Broken;
    buffer_.clear();
    start_ = 0;
    return {FramedMessage::Kind::Broken, {}, std::move(why)};
}

void MessageReader::compact()
{
    // Dropping what was answered only once it is most of the buffer keeps each byte moved at
    // most a few times.
    if (start_ > 4096 && start_ * 2 > buffer_.size()) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
}

std::optional<FramedMessage> MessageReader::readHeader()
{
    // A view into buffer_, valid only while nothing is appended or erased; that is why compact()
    // is left to next().
    const std::string_view pending = std::string_view(buffer_).substr(start_);
    const std::size_t end = pending.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        // Without this limit, a stream that never sends the empty line would grow the buffer
        // without end.
        if (pending.size() > kLongestHeader)
            return broken("a header longer than " + std::to_string(kLongestHeader) + " bytes");
        return std::nullopt;
    }
    if (end > kLongestHeader)
        return broken("a header longer than " + std::to_string(kLongestHeader) + " bytes");
    std::optional<std::size_t> length;
    for (std::string_view block = pending.substr(0, end); !block.empty();) {
        const std::size_t lineEnd = block.find("\r\n");
        const std::string_view line = block.substr(0, lineEnd);
        // The last line has no "\r\n" of its own, since the search for the end stopped before it;
        // an empty block then ends the loop.
        block = lineEnd == std::string_view::npos ? std::string_view() : block.substr(lineEnd + 2);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return broken("a header line that is no \"Name: value\"");
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = TrimSpaces(line.substr(colon + 1));
        if (!EqualsIgnoringCase(name, "Content-Length"))
            continue;  // Content-Type and anything a later protocol adds
        std::size_t parsed = 0;
        const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        // The whole value must be digits: "12x" stops early, "-1" is refused for an unsigned type,
        // and a number too large for size_t gives an error. If the header is repeated, the last
        // one counts.
        if (value.empty() || error != std::errc() || at != value.data() + value.size())
            return broken("a Content-Length that is no number");
        length = parsed;
    }
    if (!length)
        return broken("a header without Content-Length");
    // The 4 is the "\r\n\r\n" itself: "Content-Length: 12" is 18 bytes, so the content starts 22
    // bytes further on.
    start_ += end + 4;
    length_ = *length;
    state_ = State::Content;
    return std::nullopt;
}

std::optional<FramedMessage> MessageReader::next()
{
    for (;;) {
        switch (state_) {
        case State::Broken:
        case State::Skipping:
            return std::nullopt;
        case State::Header: {
            if (std::optional<FramedMessage> fault = readHeader())
                return fault;
            // Still in Header without a fault means that the empty line has not arrived, so more
            // bytes are needed.
            if (state_ == State::Header)
                return std::nullopt;
            continue;
        }
        case State::Content: {
            // Tested before waiting for the content, so an announced length beyond the limit never
            // makes the buffer grow to hold it.
            if (length_ > largestMessage_) {
                // Answered at once, before its bytes arrive, and skipped as they do.
                const std::size_t here = std::min(length_, buffer_.size() - start_);
                start_ += here;
                length_ -= here;
                state_ = length_ == 0 ? State::Header : State::Skipping;
                compact();
                return FramedMessage{FramedMessage::Kind::Oversized, {}, "a message of more than " + std::to_string(largestMessage_) + " bytes"};
            }
            // A length of 0 passes at once and gives an empty message.
            if (buffer_.size() - start_ < length_)
                return std::nullopt;
            // The content is copied out before compact() may move the buffer.
            FramedMessage message{FramedMessage::Kind::Message, buffer_.substr(start_, length_), {}};
            start_ += length_;
            state_ = State::Header;
            compact();
            return message;
        }
        }
    }
}

namespace {

// The code unit of the escape "\\uXXXX" at `at`, if there is one.
std::optional<unsigned> EscapedUnit(std::string_view text, std::size_t at)
{
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return std::nullopt;
    unsigned unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        unit = unit * 16 + static_cast<unsigned>(digit);
    }
    return unit;
}

}  // namespace

std::string WithLoneSurrogatesReplaced(std::string_view content)
{
    if (content.find("\\u") == std::string_view::npos)
        return std::string(content);
    std::string out;
    out.reserve(content.size());
    for (std::size_t at = 0; at < content.size();) {
        // A lone backslash at the very end is copied as it stands, so the two-byte step below
        // never runs past the text.
        if (content[at] != '\\' || at + 1 >= content.size()) {
            out.push_back(content[at++]);
            continue;
        }
        const std::optional<unsigned> unit = EscapedUnit(content, at);
        if (!unit || *unit < 0xD800 || *unit > 0xDFFF) {
            // Any other escape, a backslash escaped among them, passes whole.
            out.append(content.substr(at, 2));
            at += 2;
            continue;
        }
        const std::optional<unsigned> next = EscapedUnit(content, at + 6);
        if (*unit <= 0xDBFF && next && *next >= 0xDC00 && *next <= 0xDFFF) {
            out.append(content.substr(at, 12));
            at += 12;
            continue;
        }
        out.append("\\ufffd");
        at += 6;
    }
    return out;
}
