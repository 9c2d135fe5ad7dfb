// A help library is read whole or not at all: a cut or damaged file never yields panels.
#include "korvo/help_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korvo::HelpBlock;
using korvo::HelpPanel;

const std::vector<HelpPanel> kPanels = {
    {950, "Main", {{HelpBlock::Kind::Paragraph, "Text <b>not markup</b>"}, {HelpBlock::Kind::ListItem, "An item"},
             {HelpBlock::Kind::Sample, "* A\r\n\r\nFILE = C:\\X"}}},
    {951, "Second", {}},
};

TEST(HelpLibrary, ReadsBackWhatWasWritten)
{
    const auto panels = korvo::ParseHelpLibrary(korvo::SerializeHelpLibrary(kPanels));
    ASSERT_TRUE(panels.has_value());
    ASSERT_EQ(panels->size(), 2u);
    EXPECT_EQ((*panels)[0].id, 950u);
    EXPECT_EQ((*panels)[0].blocks[0].text, "Text <b>not markup</b>");
    EXPECT_EQ((*panels)[0].blocks[1].kind, HelpBlock::Kind::ListItem);
    EXPECT_EQ((*panels)[1].title, "Second");
}

TEST(HelpLibrary, RefusesEveryCutAndAnyTrailingByte)
{
    const std::string whole = korvo::SerializeHelpLibrary(kPanels);
    for (std::size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(korvo::ParseHelpLibrary(whole.substr(0, length)).has_value()) << "cut to " << length << " bytes";
    EXPECT_FALSE(korvo::ParseHelpLibrary(whole + "x").has_value());
}

TEST(HelpLibrary, RefusesLengthsThatPointPastTheEnd)
{
    std::string damaged = korvo::SerializeHelpLibrary(kPanels);
    // The first panel's title length, right after the magic, version, count and panel number.
    damaged[8 + 4 + 4 + 4 + 3] = '\x7F';
    EXPECT_FALSE(korvo::ParseHelpLibrary(damaged).has_value());
    EXPECT_FALSE(korvo::ReadHelpLibrary("/nonexistent/QV7RESP.HLP").has_value());
}

}  // namespace
