// Checkers in different code pages share nothing: each reads double-byte characters by its own
// code page, whatever the other was fed in between.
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
