// The hash that tells a file changed on disk and a report's problems apart: FNV-1a's published
// values, and the same value however the bytes are cut into pieces.
#include "core/base/byte_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ByteHash, GivesFnv1aAndTheSameValueForAnyPieces)
{
    EXPECT_EQ(ByteHash().value(), 0xcbf29ce484222325ULL);
    ByteHash a;
    a.feed("a");
    EXPECT_EQ(a.value(), 0xaf63dc4c8601ec8cULL);
    ByteHash foobar;
    foobar.feed("foobar");
    EXPECT_EQ(foobar.value(), 0x85944171f73967e8ULL);

    const std::string text = "* OXM QV7 for Korvo - Harbor\r\nDIAGLEVEL = 3\r\n";
    ByteHash whole;
    whole.feed(text);
    ByteHash pieces;
    for (std::size_t at = 0; at < text.size(); at += 7)
        pieces.feed(std::string_view(text).substr(at, 7));
    EXPECT_EQ(pieces.value(), whole.value());
    ByteHash other;
    other.feed(text.substr(0, text.size() - 3) + "4\r\n");
    EXPECT_NE(other.value(), whole.value());
}

}  // namespace
