// Walking double-byte text: a lead byte takes the byte after it, whatever that is.
#include "core/rules/dbcs_text.h"
#include "core/rules/install_directory_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// With these bounds 0x81 and 0x82 open a two-byte character, while ASCII such as 'a' (0x61) stands
// alone.
const LeadByteRanges kLeadBytes = {0x81, 0x9F};

// The text in storage of exactly its own size, so that the sanitizer sees any read past its end.
std::unique_ptr<char[]> ExactCopy(const std::string& text)
{
    // The extra byte holds the terminator, which thus becomes the last byte allocated.
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

TEST(DbcsText, ALeadByteAtTheEndEndsEveryWalk)
{
    // Offsets: 'D' 0, ':' 1, '\\' 2, 'a' 3, the lead byte 4, the terminator 5.
    const auto text = ExactCopy("D:\\a\x81");

    EXPECT_EQ(FindCharDbcs(text.get(), '\\', kLeadBytes), text.get() + 2);
    // Starting past the backslash forces the walk onto the lone lead byte.
    EXPECT_EQ(FindCharDbcs(text.get() + 3, '\\', kLeadBytes), nullptr);
    EXPECT_EQ(FindAnyOfDbcs(text.get() + 3, "?*", kLeadBytes), nullptr);
    EXPECT_TRUE(IsAcceptableInstallDirectory(text.get(), kLeadBytes));
    // The terminator counts as the trail byte here, so adding this length to offset 4 gives 6, one
    // past the storage.
    EXPECT_EQ(CharLengthDbcs(text.get() + 4, kLeadBytes), 2);
    EXPECT_EQ(CharLengthDbcs(text.get() + 5, kLeadBytes), 0);
}

TEST(DbcsText, DoubleByteCharactersMatchOnlyWholeCharacters)
{

    // 0x5C is the backslash's own code, here consumed as a trail byte.
    EXPECT_EQ(FindCharDbcs("\x81\x5C", '\\', kLeadBytes), nullptr);
    const char* const pipes = "a\x81\x7C|";
    EXPECT_EQ(FindAnyOfDbcs(pipes, "|", kLeadBytes), pipes + 3) << "the first '|' is a trail byte";
    EXPECT_EQ(FindCharDbcs(pipes, '|', kLeadBytes), pipes + 3);
    // The set holds one two-byte character, not two separate bytes.
    EXPECT_STREQ(FindAnyOfDbcs("ab\x82\x41", "\x82\x41", kLeadBytes), "\x82\x41") << "0x82 is a lead byte too";
    EXPECT_STREQ(FindAnyOfDbcs("x\x81\x41y", "\x81\x41", kLeadBytes), "\x81\x41y");
    EXPECT_EQ(FindAnyOfDbcs("x\x81\x41y", "\x41", kLeadBytes), nullptr) << "a trail byte never matches a one-byte character";
    EXPECT_EQ(FindAnyOfDbcs("", "a", kLeadBytes), nullptr);
    EXPECT_EQ(FindAnyOfDbcs("a", "", kLeadBytes), nullptr);
    EXPECT_EQ(FindAnyOfDbcs(nullptr, "a", kLeadBytes), nullptr);
    EXPECT_EQ(FindCharDbcs(nullptr, 'a', kLeadBytes), nullptr);
}

}  // namespace
