// The server's framing of messages and its counting of positions, without a process.
#include "message_reader.h"
#include "text_positions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds the stream in pieces and drains the reader after each one, so a message is collected as
// soon as its last byte is in. The piece size must be above zero, or the loop would never advance.
std::vector<FramedMessage> ReadAll(MessageReader& reader, const std::string& bytes, std::size_t piece)
{
    std::vector<FramedMessage> messages;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        // The last piece may be shorter: 10 bytes in pieces of 7 go in as 7 and then 3.
        reader.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
        // One piece can complete several messages, so next() is asked until it has none. This also
        // relies on a broken reader reporting its fault once and then returning nothing.
        while (std::optional<FramedMessage> message = reader.next())
            messages.push_back(std::move(*message));
    }
    return messages;
}

}  // namespace

// However the stream is cut, the same messages come out, with every header form clients write.
TEST(MessageReader, ReadsMessagesWhateverPiecesTheStreamComesIn)
{
    // The three messages differ in the case of the header name, the spaces around the length and
    // the place of Content-Type. The last has length 0, so it is complete at its blank line with
    // no content to wait for.
    const std::string stream = "Content-Length: 2\r\n\r\n{}"
                               "content-length:3\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n[1]"
                               "Content-Type: x\r\nContent-Length:  0 \r\n\r\n";
    // Pieces of 1 cut within every CR LF and every content; the whole stream at once makes a
    // single feed yield all three messages.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, stream.size()}) {
        SCOPED_TRACE(piece);
        MessageReader reader;
        const std::vector<FramedMessage> messages = ReadAll(reader, stream, piece);
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(messages[0].content, "{}");
        EXPECT_EQ(messages[1].content, "[1]");
        EXPECT_EQ(messages[2].content, "");
        EXPECT_FALSE(reader.midMessage());
    }
}

// Only a message longer than the largest is skipped, without being kept; one of exactly that size
// is a message like any other.
TEST(MessageReader, SkipsAnOversizedMessageWithoutKeepingIt)
{
    const struct {
        const char* name;
        std::size_t length;
        FramedMessage::Kind kind;
    } cases[] = {
        {"longer than the largest", 40, FramedMessage::Kind::Oversized},
        {"exactly the largest", 16, FramedMessage::Kind::Message},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageReader reader(16);
        const std::string content(c.length, 'x');
        // The short message behind the long one shows that exactly the announced bytes were
        // skipped: one too many or too few, and its header would not be read.
        const std::string stream = "Content-Length: " + std::to_string(c.length) + "\r\n\r\n" + content + "Content-Length: 2\r\n\r\n{}";
        // In pieces of 5, the 40 bytes of content are spread over several feeds, so the skipping
        // has to carry on from one to the next.
        const std::vector<FramedMessage> messages = ReadAll(reader, stream, 5);
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].kind, c.kind);
        EXPECT_EQ(messages[0].content, c.kind == FramedMessage::Kind::Message ? content : "");
        EXPECT_EQ(messages[1].kind, FramedMessage::Kind::Message);
        EXPECT_EQ(messages[1].content, "{}");
    }
}

TEST(MessageReader, StopsAtAStreamThatHoldsNoMessages)
{
    const struct {
        const char* name;
        std::string stream;
    } cases[] = {
        {"no Content-Length", "Content-Type: x\r\n\r\n{}"},
        {"a line that is no header", "{\"jsonrpc\": \"2.0\"}\r\n\r\n"},
        {"a length that is no number", "Content-Length: ten\r\n\r\n"},
        {"a negative length", "Content-Length: -1\r\n\r\n"},
        {"a length past 64 bits", "Content-Length: 99999999999999999999999\r\n\r\n"},
        {"a length with more after its digits", "Content-Length: 2abc\r\n\r\n"},
        {"a header line with no name", ": 2\r\n"},
        {"a header that never ends", std::string(10000, 'x')},
        {"a header block longer than 8 KiB", "X-Padding: " + std::string(9000, 'x') + "\r\n"},
    };
    for (const auto& c : cases) {
        // A well-formed message follows each fault and must not come out: after a break the reader
        // does not look for a new start. The padded header block is about 9,000 bytes with a valid
        // length after it, so only its size is at fault.
        const std::string stream = c.stream + "Content-Length: 2\r\n\r\n{}";
        // In small pieces a long header is refused before its end arrives; in one read, with it.
        for (const std::size_t piece : {std::size_t{3}, stream.size()}) {
            SCOPED_TRACE(std::string(c.name) + ", in pieces of " + std::to_string(piece));
            MessageReader reader;
            const std::vector<FramedMessage> messages = ReadAll(reader, stream, piece);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].kind, FramedMessage::Kind::Broken);
        }
    }
}

// The literal is split before the b because a hex escape takes in every hex digit after it, and b
// is one.
TEST(TextPositions, CountUnitsOfEachEncoding)
{
    // "a", "é" (2 bytes), "日" (3 bytes), U+1D11E (4 bytes), "b"
    const std::string line = "a\xC3\xA9\xE6\x97\xA5\xF0\x9D\x84\x9E" "b";
    const struct {
        PositionEncoding encoding;
        // The last entry is the end of the line, so it is also the line's length in units. In
        // UTF-16 the fourth character takes two units, hence the step from 3 to 5.
        std::vector<std::size_t> starts;  // of each character, in units
    } cases[] = {
        {PositionEncoding::Utf8, {0, 1, 3, 6, 10, 11}},
        {PositionEncoding::Utf16, {0, 1, 2, 3, 5, 6}},
        {PositionEncoding::Utf32, {0, 1, 2, 3, 4, 5}},
    };
    const std::size_t bytes[] = {0, 1, 3, 6, 10, 11};
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.encoding));
        EXPECT_EQ(UnitsOf(line, c.encoding), c.starts.back());
        // Unit 5 in UTF-16, for example, is where the b starts, at byte 10.
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_EQ(ByteOffsetOf(line, c.starts[i], c.encoding), bytes[i]);
        EXPECT_EQ(ByteOffsetOf(line, 1000, c.encoding), line.size()) << "past the end: the line's end";
    }
    // Within a character, its start: never half a character.
    EXPECT_EQ(ByteOffsetOf(line, 4, PositionEncoding::Utf16), 6u);
    // Unit 8 is the third byte of the character that fills bytes 6 to 9, so the answer is 6.
    EXPECT_EQ(ByteOffsetOf(line, 8, PositionEncoding::Utf8), 6u);
    // Bytes that are no UTF-8 count one unit each.
    EXPECT_EQ(UnitsOf("\xFF\xC3", PositionEncoding::Utf16), 2u);
}

TEST(TextPositions, SplitLinesAsTheProtocolDoes)
{
    // The lines start at bytes 0, 5, 9 and 15 of 19: CR LF is one line end, and LF or CR alone is
    // one too.
    const std::string text = "one\r\ntwo\nthree\rfour";
    const LineTable lines(text);
    ASSERT_EQ(lines.lineCount(), 4u);
    EXPECT_EQ(lines.line(text, 0), "one");
    EXPECT_EQ(lines.line(text, 2), "three");
    EXPECT_EQ(lines.line(text, 3), "four");
    EXPECT_EQ(lines.offsetOf(text, {1, 1}, PositionEncoding::Utf16), 6u);
    EXPECT_EQ(lines.offsetOf(text, {0, 99}, PositionEncoding::Utf16), 3u) << "clamped to the line";
    EXPECT_EQ(lines.offsetOf(text, {99, 0}, PositionEncoding::Utf16), text.size()) << "clamped to the text";
    // Byte 4 is the LF of the first CR LF, which has no position of its own.
    EXPECT_EQ(lines.positionOf(text, 4, PositionEncoding::Utf16).character, 3u) << "within a line end: the line's end";
    EXPECT_EQ(lines.positionOf(text, text.size(), PositionEncoding::Utf16).line, 3u);
}
