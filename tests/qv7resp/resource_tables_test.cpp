// The program's strings and messages, loaded as the program loads them: into the caller's buffer,
// cut to its size, and nothing for an id the tables do not hold.
#include "korvo/resources.h"

#include "qv7resp/program_resources.h"
#include "core/resources/qv7resp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(WinLoadString, CutsToTheBufferAndAnswersTheLength)
{
    // The size counts the closing NUL, the length does not: size 8 leaves room for the 7
    // characters of "OXM QV7", and size 1 only for an empty string.
    struct LoadCase {
        ULONG id;
        LONG size;
        LONG length;
        const char* text;
    };
    const LoadCase cases[] = {
        {IDS_TITLE, 100, 41, "OXM QV7 Create Installation Response File"},
        {IDS_TITLE, 8, 7, "OXM QV7"},
        {IDS_OR, 16, 2, "or"},
        {IDS_OR, 1, 0, ""},
        {409, 100, 0, ""},  // no such string
    };
    for (const LoadCase& c : cases) {
        char buffer[100];
        // With no zero byte left in the buffer, EXPECT_STREQ passes only if the call writes its
        // own terminator, also in the cases that answer 0.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(WinLoadString(1, NULLHANDLE, c.id, c.size, buffer), c.length) << c.id << "/" << c.size;
        EXPECT_STREQ(buffer, c.text) << c.id << "/" << c.size;
    }
}

TEST(WinLoadMessage, LoadsFromTheMessageTableOnly)
{
    char buffer[100];
    EXPECT_EQ(WinLoadMessage(1, NULLHANDLE, IDM_OVERWRITE, sizeof buffer, buffer), 44u);
    EXPECT_STREQ(buffer, "QVR0004E: Do you want to overwrite the file?");
    // The string table does hold IDS_TITLE, so a 0 here shows that messages are not looked up
    // among the strings.
    EXPECT_EQ(WinLoadMessage(1, NULLHANDLE, IDS_TITLE, sizeof buffer, buffer), 0u);
    EXPECT_EQ(WinLoadMessage(1, 7, IDM_OVERWRITE, sizeof buffer, buffer), 0u) << "another module";
}

TEST(MainDialogTemplate, HoldsTheFrameAndElevenControlsInTabOrder)
{
    std::vector<SHORT> ids;
    // Item 0 is the frame, so the walk starts at 1. It has no count to stop it: the template must
    // end with an item whose windowClass is 0.
    for (const DLGTITEM* item = MainDialogTemplate + 1; item->windowClass != 0; ++item)
        ids.push_back(item->id);
    EXPECT_EQ(MainDialogTemplate[0].id, ID_MAIN_DLG);
    EXPECT_EQ(ids, (std::vector<SHORT>{-1, ID_PRODUCT, -1, ID_COMPONENTS, -1, ID_DIRECTORY, ID_CFGUPDATE, ID_SAVEBACKUP,
                                       ID_SAVE, ID_EXIT, ID_HELP}));
}

}  // namespace
