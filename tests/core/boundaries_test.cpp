// The rows at the edges of the rules, where an off-by-one would hide.
#include "core/base/code_page.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/nearest_name.h"
#include "core/catalog/value_rules.h"
#include "core/check/response_checker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A name the catalogue lacks gives its end row, whose name is null, and not a test failure, so a
// misspelt keyword in a case has to be caught by the reader.
const KeywordEntry& Keyword(const char* name)
{
    const KeywordEntry* entry = KeywordCatalog;
    while (entry->name != nullptr && std::strcmp(entry->name, name) != 0)
        ++entry;
    return *entry;
}

std::vector<Diagnostic> Check(const std::string& file)
{
    ResponseChecker checker(437);
    checker.feed(file.data(), file.size());
    return checker.finish();
}

}  // namespace

TEST(Boundaries, RangeRules)
{
    struct ValueCase {
        const char* keyword;
        const char* value;
        bool accepted;
    };
    // The values sit on both sides of each limit. AGENTPRI's ranges have gaps, so 232 and 299 are
    // refused between 231 and 300. CPUSPEED takes -1 as a special value, yet refuses 0, which lies
    // between -1 and 1e-10. QV7BQTRY's text names no upper limit, but the largest signed 32-bit
    // number is one.
    const ValueCase cases[] = {
        {"AGENTPRI", "SYSTEM", true}, {"AGENTPRI", "199", false}, {"AGENTPRI", "200", true}, {"AGENTPRI", "231", true},
        {"AGENTPRI", "232", false},   {"AGENTPRI", "299", false}, {"AGENTPRI", "300", true}, {"AGENTPRI", "331", true},
        {"AGENTPRI", "332", false},   {"AGENTPRI", "431", true},  {"AGENTPRI", "432", false},
        {"CPUSPEED", "1e-10", true},  {"CPUSPEED", "9e-11", false}, {"CPUSPEED", "-1", true}, {"CPUSPEED", "0", false},
        {"QV7BQTRY", "2147483647", true}, {"QV7BQTRY", "2147483648", false},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(IsValueInRange(Keyword(c.keyword), c.value, {LargestMaxAgents()}), c.accepted) << c.keyword << " = " << c.value;
}

TEST(Boundaries, SuggestionsStayWithinAThirdOfTheNameAndThreeEdits)
{
    // A third of the typed length, rounded down, is the limit until it passes three. FILX has four
    // letters and may differ by one edit, DIAGLVL has seven and may differ by two. QV7NBRECVBUFF
    // has thirteen, which would allow four, so there the cap of three decides.
    const std::vector<std::string> names = {"FILE", "DIAGLEVEL", "QV7NBRECVBUFFSIZE"};
    EXPECT_EQ(NearestName("FILX", names), "FILE");
    EXPECT_EQ(NearestName("file", names), "FILE") << "case does not count";
    EXPECT_EQ(NearestName("FXLX", names), std::nullopt) << "two edits in four letters";
    EXPECT_EQ(NearestName("DIAGLVL", names), "DIAGLEVEL") << "two edits in seven letters";
    EXPECT_EQ(NearestName("QV7NBRECVBUFFS", names), "QV7NBRECVBUFFSIZE") << "three edits";
    EXPECT_EQ(NearestName("QV7NBRECVBUFF", names), std::nullopt) << "four edits are too many, however long the name";
}

TEST(Boundaries, LinesOfTheLongestLengthAndOneMore)
{
    // The star counts towards the length and the line end does not: 1 + 4095 is 4096 bytes, still
    // accepted. One more makes 4097, and the problem is reported at column 4097, the first byte
    // too many.
    const std::string longest = "*" + std::string(4095, 'x') + "\r\n";
    const std::string tooLong = "*" + std::string(4096, 'x') + "\r\n";
    const auto longLines = [](const std::vector<Diagnostic>& found) {
        std::vector<std::size_t> columns;
        for (const Diagnostic& d : found) {
            if (d.message.find("longer than") != std::string::npos)
                columns.push_back(d.column);
        }
        return columns;
    };
    EXPECT_EQ(longLines(Check(longest)), std::vector<std::size_t>{});
    EXPECT_EQ(longLines(Check(tooLong)), std::vector<std::size_t>{4097});
}

TEST(Boundaries, LeadBytesOfEveryDoubleByteCodePage)
{
    EXPECT_EQ(LeadByteRangesOf(932), (LeadByteRanges{0x81, 0x9F, 0xE0, 0xFC}));
    for (const ULONG codePage : {936u, 949u, 950u})
        EXPECT_EQ(LeadByteRangesOf(codePage), (LeadByteRanges{0x81, 0xFE})) << codePage;
    // No ranges at all means that every byte is a character of its own.
    EXPECT_EQ(LeadByteRangesOf(437), LeadByteRanges{});
    EXPECT_TRUE(IsLeadByte(LeadByteRangesOf(950), 0xFE));
    EXPECT_FALSE(IsLeadByte(LeadByteRangesOf(950), 0x80));
    // 0xA0 falls in the gap between code page 932's two ranges, 0x81 to 0x9F and 0xE0 to 0xFC.
    EXPECT_FALSE(IsLeadByte(LeadByteRangesOf(932), 0xA0));
}
