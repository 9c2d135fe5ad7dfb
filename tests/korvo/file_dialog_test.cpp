// The Save As dialog hands back exactly the name the user chose, or refuses it and stays open.
#include "korvo/dialogs.h"
#include "korvo/file_dialog.h"

#include "file_dialog_answers.h"
#include "modal_answers.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The structure keeps the pointer to `title`, so the caller's array must outlive the dialog.
// `startWith` must fit into szFullFile with its closing NUL.
FILEDLG SaveAs(const char* startWith, char* title)
{
    FILEDLG fileDialog{};
    fileDialog.cbSize = sizeof fileDialog;
    fileDialog.fl = FDS_CENTER | FDS_SAVEAS_DIALOG | FDS_ENABLEFILELB;
    fileDialog.pszTitle = title;
    std::strcpy(fileDialog.szFullFile, startWith);
    return fileDialog;
}

TEST(WinFileDlg, AnswersTheFullPathChosen)
{
    TemporaryDirectory directory;
    char title[] = "Title";
    // szFullFile works both ways: it brings in the starting path and takes back the chosen one.
    FILEDLG fileDialog = SaveAs(directory.file("start.rsp").c_str(), title);
    // Must exist before the call below, which does not return until the dialog has been answered.
    FileDialogAnswerer files({{FileDialogAnswer::Kind::Choose, "chosen.rsp"}});

    EXPECT_NE(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fileDialog), NULLHANDLE);

    ASSERT_EQ(files.offered().size(), 1u);
    EXPECT_EQ(files.offered()[0].title, "Title");
    EXPECT_EQ(files.offered()[0].startingPath, directory.file("start.rsp"));
    EXPECT_EQ(fileDialog.lReturn, DID_OK);
    EXPECT_STREQ(fileDialog.szFullFile, directory.file("chosen.rsp").c_str()) << "relative to the folder shown";
}

TEST(WinFileDlg, RefusesANameThatWouldNotReachTheProgramWhole)
{
    TemporaryDirectory directory;
    struct RefusedCase {
        const char* name;
        std::string path;
    };
    // In the first case each part of the path is short enough as a file name, but together they
    // come to 266 bytes even before the directory is counted. In the second, 表 has no form in code
    // page 437.
    const RefusedCase cases[] = {
        {"longer than a path buffer", directory.file(std::string(255, 'n')) + "/" + std::string(10, 'm')},
        {"outside the code page", directory.file("\xE8\xA1\xA8.rsp")},
    };
    for (const RefusedCase& c : cases) {
        char title[] = "Title";
        FILEDLG fileDialog = SaveAs("", title);
        // Only one answer is prepared. The refusal brings the dialog up a second time, and with no
        // answer left it ends as cancelled, which is why two offers and DID_CANCEL are expected
        // below.
        FileDialogAnswerer files({{FileDialogAnswer::Kind::Choose, c.path}});
        MessageBoxAnswerer boxes;

        WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fileDialog);

        EXPECT_EQ(boxes.shown().size(), 1u) << c.name;
        EXPECT_EQ(files.offered().size(), 2u) << c.name << ": the dialog stays open after refusing";
        EXPECT_EQ(fileDialog.lReturn, DID_CANCEL) << c.name;
        EXPECT_STREQ(fileDialog.szFullFile, "") << c.name;
    }
}

TEST(WinFileDlg, NoDialogWithoutAProperStructure)
{
    FILEDLG fileDialog{};
    // Any size other than the structure's own will do here; the call must fail without opening a
    // dialog, and no answerer is waiting for one.
    fileDialog.cbSize = 12;
    EXPECT_EQ(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fileDialog), NULLHANDLE);
}

}  // namespace
