// Checkers in different code pages share nothing: each reads double-byte characters by its own
// code page, whatever the other was fed in between.
#include "core/base/code_page_text.h"
#include "core/check/response_checker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 0x95 0x5C is one character in code page 932; in 437 the 0x5C is a backslash, which leaves the
// directory ending in an empty name.
const std::string kFile = "* OXM QV7 for Korvo - Harbor\r\n\r\nFILE = D:\\\x95\x5C\r\nCOMP = Harbor\r\n";

std::vector<std::string> DirectoryProblems(const std::vector<Diagnostic>& diagnostics)
{
    std::vector<std::string> problems;
    for (const Diagnostic& d : diagnostics) {
        if (d.keyword == "FILE")
            problems.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message);
    }
    return problems;
}

}  // namespace

TEST(CheckersSideBySide, EachReadsTheFileInItsOwnCodePage)
{
    ResponseChecker western(437);
    ResponseChecker japanese(932);
    for (const char byte : kFile) {
        western.feed(&byte, 1);
        japanese.feed(&byte, 1);
    }
    EXPECT_EQ(DirectoryProblems(western.finish()),
              std::vector<std::string>{"3:13: invalid install directory: a directory name is empty: two backslashes in a row, or one at the end"});
    EXPECT_EQ(DirectoryProblems(japanese.finish()), std::vector<std::string>{});
}

namespace {

// What a code page holds is one table for reading and writing: every double-byte character a
// file may hold (the checker reads it as text) can be written from its character. Code page 950's kana, Cyrillic and circled digits are characters, not private use.
TEST(CodePageTable, EveryDoubleByteCharacterReadIsOneThatCanBeWritten)
{
    for (const ULONG codePage : {932u, 936u, 949u, 950u}) {
        const CodePageText text(codePage);
        std::size_t written = 0;
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            if (!IsLeadByte(text.leadBytes(), static_cast<unsigned char>(lead)))
                continue;
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
                if (text.firstNonText(bytes))
                    continue;
                bool exact = false;
                const std::string character = text.toUtf8(bytes, &exact);
                ASSERT_TRUE(exact) << codePage << " " << std::hex << lead << trail;
                // Where a code page has the same character twice (932's two forms of IBM's
                // extension), it is written as the one form the C library chooses.
                const std::string writtenBytes = text.fromUtf8(character, &exact);
                EXPECT_TRUE(exact) << codePage << " " << std::hex << lead << trail;
                EXPECT_EQ(text.toUtf8(writtenBytes), character) << codePage << " " << std::hex << lead << trail;
                ++written;
            }
        }
        EXPECT_GT(written, 7000u) << codePage;
    }
    const CodePageText big5(950);
    EXPECT_EQ(big5.toUtf8("\xC6\xA1\xC6\xE7\xC7\xF3"), "\u2460\u3041\u0410") << "circled one, small a of the kana, Cyrillic A";
    EXPECT_EQ(big5.fromUtf8("NODE\u3041\u2460"), "NODE\xC6\xE7\xC6\xA1");
}

}  // namespace
