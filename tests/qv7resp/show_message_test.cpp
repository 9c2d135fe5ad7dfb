// Every message the user sees: its text, caption, icon, buttons and the answer it gives back.
#include "qv7resp/show_message.h"

#include "qv7resp/globals.h"
#include "korvo/message_box.h"
#include "korvo/probes.h"
#include "modal_answers.h"
#include "core/resources/qv7resp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kCaption = "QV7 Create Installation Response File";
constexpr USHORT kErrorStyle = MB_OK | MB_ERROR | MB_MOVEABLE;
constexpr USHORT kQuestionStyle = MB_YESNO | MB_QUERY | MB_MOVEABLE;

// snprintf cuts a path that does not fit in g_savePath. The tests compare with the full path, so
// their paths have to fit together with the ending null.
void SetSavePath(const std::string& path)
{
    std::snprintf(g_savePath, sizeof g_savePath, "%s", path.c_str());
}

TEST(ShowMessage, StylesGiveTheirIconsAndButtons)
{
    struct StyleCase {
        USHORT id;
        USHORT style;
        const char* answer;
        LONG result;
        const char* text;
        const char* icon;
        std::vector<std::string> buttons;
    };
    // The overwrite question appears twice, once for each button, so that both results are seen to
    // come back from the same box.
    const StyleCase cases[] = {
        {IDM_BAD_DIRECTORY, kErrorStyle, "OK", MBID_OK,
         "QVR0001E: Invalid File directory entry. Enter a fully qualified Korvo path name.", "error", {"OK"}},
        {IDM_OVERWRITE, kQuestionStyle, "Yes", MBID_YES, "QVR0004E: Do you want to overwrite the file?", "question",
         {"Yes", "No"}},
        {IDM_OVERWRITE, kQuestionStyle, "No", MBID_NO, "QVR0004E: Do you want to overwrite the file?", "question",
         {"Yes", "No"}},
    };
    for (const StyleCase& c : cases) {
        // A new answerer for each case starts with an empty record, so a count of one means one
        // box for this call.
        MessageBoxAnswerer boxes({c.answer});
        EXPECT_EQ(ShowMessage(HWND_DESKTOP, c.id, c.style), c.result) << c.text;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.text;
        const ShownBox& box = boxes.shown()[0];
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, kCaption);
        EXPECT_EQ(box.icon, c.icon) << c.text;
        EXPECT_EQ(box.buttons, c.buttons) << c.text;
        EXPECT_EQ(box.defaultButton, c.buttons.front()) << "the first button is the default: " << c.text;
    }
}

TEST(ShowMessage, TheSaveErrorShowsThePathWhole)
{
    struct PathCase {
        const char* name;
        std::string path;
    };
    // The '%' cases catch a path that is treated as a format or is searched again after it has
    // been put into the text. Both long paths have 259 characters: 1 + 258 for the first, and 5 +
    // 150 + 1 + 99 + 4 for the second. They also test the room in the box, one of them without a
    // '/' after the first character.
    const PathCase cases[] = {
        {"path with '%' and '1'", "D:\\R1%1\\X.RSP"},
        {"path with conversions a format would act on", "/tmp/%s%n%d/%%x%n.rsp"},
        {"path of '%' signs only", "%%%%"},
        {"path of 259 characters", "/" + std::string(258, 'p')},
        {"259 bytes with a 150-character folder", "/srv/" + std::string(150, 'f') + "/" + std::string(99, 'n') + ".rsp"},
        {"path that starts with '1'", "1%/a"},
        {"empty path", ""},
    };
    for (const PathCase& c : cases) {
        SetSavePath(c.path);
        MessageBoxAnswerer boxes;
        // The path is not an argument: ShowMessage takes it from g_savePath for this message, so
        // it must be set before the call.
        EXPECT_EQ(ShowMessage(HWND_DESKTOP, IDM_SAVE_ERROR, kErrorStyle), static_cast<LONG>(MBID_OK)) << c.name;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown()[0].text, "QVR0002E: Error saving file " + c.path + ". Try a different name.") << c.name;
        EXPECT_TRUE(boxes.shown()[0].shownWhole) << c.name << ": part of the text is outside the box";
    }
}

TEST(ShowMessage, AMissingMessageSoundsTheAlarmAndShowsNothing)
{
    MessageBoxAnswerer boxes;
    // The counter runs on through the whole process, so the test compares it with its value before
    // the call and not with zero.
    const ULONG alarms = KorvoAlarmCount();

    // No message has this number. The caller gets -1 in place of a button's result, and no box
    // waits for an answer.
    EXPECT_EQ(ShowMessage(HWND_DESKTOP, 514, kErrorStyle), -1);

    EXPECT_EQ(KorvoAlarmCount(), alarms + 1);
    EXPECT_TRUE(boxes.shown().empty());
}

// The order matters: the message is built from g_savePath, so clearing the path first would show
// an error without a name.
TEST(ReportSaveError, ShowsThePathThenForgetsIt)
{
    SetSavePath("/home/admin/harbor.rsp");
    MessageBoxAnswerer boxes;

    ReportSaveError();

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "QVR0002E: Error saving file /home/admin/harbor.rsp. Try a different name.");
    EXPECT_EQ(g_savePath[0], '\0');
}

}  // namespace
