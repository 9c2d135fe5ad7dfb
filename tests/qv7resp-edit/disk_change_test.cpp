// The file on disk changes while it is open: the window notices (the system's notice, and a look
// when the window is active again), shows the bar, and a save asks before it writes over the
// change, a link that took the file's place included; nothing is written without the user's word.
#include "editor_driver.h"

#include "child_process.h"
#include "qv7resp_edit/disk_file.h"

#include "file_dialog_answers.h"
#include "modal_answers.h"
#include "temporary_directory.h"

#include <QApplication>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kOtherBytes = "* OXM QV7 for Korvo - Harbor\r\nCOMP              = Harbor\r\nFILE              = D:\\OTHER\r\n";

// What another program does to the file at `path`; `spare` is a folder of its own to work in.
struct DiskAction {
    const char* name;
    std::function<void(const std::string& path, const std::string& spare)> act;
    std::string bar;  // the bar's text, after the file's name
    bool canReload;
};

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const std::vector<DiskAction>& DiskActions()
{
    static const std::vector<DiskAction> actions = {
        {"rewritten in place", [](const std::string& path, const std::string&) { WriteBytes(path, kOtherBytes); },
         " was changed on disk by another program since it was opened or saved here.", true},
        // The same file and size, and the second it was opened in: only the nanoseconds of its
        // time say it must be read again. Half a second apart, as any file system keeps them.
        {"rewritten in place with as many bytes, within the same second",
         [](const std::string& path, const std::string&) {
             struct stat opened {};
             ASSERT_EQ(stat(path.c_str(), &opened), 0);
             std::string bytes = ReadFile(path);
             bytes.replace(bytes.find("D:\\OXM"), 1, "E");
             WriteBytes(path, bytes);
             const long half = 500000000;
             const long nanoseconds = opened.st_mtim.tv_nsec < half ? opened.st_mtim.tv_nsec + half : opened.st_mtim.tv_nsec - half;
             const timespec times[2] = {{0, UTIME_OMIT}, {opened.st_mtim.tv_sec, nanoseconds}};
             ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         },
         " was changed on disk by another program since it was opened or saved here.", true},
        {"saved by another editor (a new file renamed over it)",
         [](const std::string& path, const std::string& spare) {
             WriteBytes(spare + "/new", kOtherBytes);
             std::rename((spare + "/new").c_str(), path.c_str());
         },
         " was changed on disk by another program since it was opened or saved here.", true},
        {"deleted", [](const std::string& path, const std::string&) { unlink(path.c_str()); },
         " was deleted from disk since it was opened or saved here.", false},
        {"replaced by a link",
         [](const std::string& path, const std::string& spare) {
             WriteBytes(spare + "/elsewhere.rsp", kOtherBytes);
             unlink(path.c_str());
             symlink((spare + "/elsewhere.rsp").c_str(), path.c_str());
         },
         " was replaced on disk by a link to SPARE/elsewhere.rsp.", true},
        {"replaced by a folder",
         [](const std::string& path, const std::string&) {
             unlink(path.c_str());
             mkdir(path.c_str(), 0700);
         },
         " on disk is no longer a file but another kind of entry.", false},
    };
    return actions;
}

std::string BarText(const DiskAction& action, const std::string& spare)
{
    std::string text = "harbor.rsp" + action.bar;
    const std::size_t at = text.find("SPARE");
    if (at != std::string::npos)
        text.replace(at, 5, spare);
    return text;
}

// The file on disk, as a test compares it: its bytes, or what stands there instead.
std::string OnDisk(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return "(nothing)";
    if (S_ISDIR(status.st_mode))
        return "(a folder)";
    return ReadFile(path);
}

struct OpenChanged {
    TemporaryDirectory directory;
    std::string path = directory.file("harbor.rsp");
    std::string spare = directory.file("spare");
    std::unique_ptr<MainWindow> window;
};

// Waits until the look at the disk that the window has been asked to take, if any, is over.
void WaitForTheLook(const MainWindow& window)
{
    const QTimer* look = window.findChild<QTimer*>(QStringLiteral("diskLook"));
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !look->isActive(); }, 5000));
}

// The Harbor example open, DIAGLEVEL changed in the window, and then `action` done on disk.
std::unique_ptr<OpenChanged> OpenAndChange(const DiskAction& action)
{
    auto open = std::make_unique<OpenChanged>();
    mkdir(open->spare.c_str(), 0700);
    CopyExample("harbor.rsp", open->path);
    open->window = OpenWindow(open->path);
    if (!open->window)
        return nullptr;
    TypeValue(*open->window->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));
    // The look the window takes when it becomes active is over before the file changes: what
    // shows the bar after this is the system's notice.
    open->window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(open->window.get()));
    WaitForTheLook(*open->window);
    EXPECT_FALSE(open->window->diskBar()->isVisible());
    action.act(open->path, open->spare);
    return open;
}

// The system's notice alone shows the bar: nobody looks at the disk on the test's behalf.
TEST(EditorDiskChange, TheBarShowsWhatBecameOfTheFile)
{
    for (const DiskAction& action : DiskActions()) {
        SCOPED_TRACE(action.name);
        std::unique_ptr<OpenChanged> open = OpenAndChange(action);
        ASSERT_TRUE(open);
        DiskChangeBar* bar = open->window->diskBar();

        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000)) << "the change on disk went unnoticed";

        EXPECT_EQ(bar->message()->text().toStdString(), BarText(action, open->spare));
        EXPECT_EQ(bar->reloadButton()->isVisible(), action.canReload);
        EXPECT_TRUE(bar->keepButton()->isVisible());
    }
}

// Save asks, naming what happened; each answer does what it says and nothing else.
TEST(EditorDiskChange, SaveAsksBeforeWritingOverTheChange)
{
    for (const std::string answer : {"Cancel", "Overwrite", "Save As..."}) {
        for (const DiskAction& action : DiskActions()) {
            SCOPED_TRACE(answer + " after " + action.name);
            std::unique_ptr<OpenChanged> open = OpenAndChange(action);
            ASSERT_TRUE(open);
            const std::string disk = OnDisk(open->path);
            const std::string elsewhere = open->directory.file("elsewhere.rsp");
            MessageBoxAnswerer boxes({answer});
            FileDialogAnswerer dialogs({{FileDialogAnswer::Kind::Choose, elsewhere}});

            const bool saved = open->window->save();

            ASSERT_GE(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, BarText(action, open->spare));
            std::vector<std::string> buttons = boxes.shown()[0].buttons;
            std::sort(buttons.begin(), buttons.end());
            // Over a folder a save can only fail: it is not offered.
            const bool folder = std::string(action.name) == "replaced by a folder";
            const std::vector<std::string> offered = folder ? std::vector<std::string>{"Cancel", "Save As..."}
                                                            : std::vector<std::string>{"Cancel", "Overwrite", "Save As..."};
            EXPECT_EQ(buttons, offered);
            EXPECT_EQ(boxes.shown()[0].defaultButton, "Cancel");
            const std::string written = open->window->document().bytes();
            if (answer == "Cancel") {
                EXPECT_FALSE(saved);
                EXPECT_EQ(OnDisk(open->path), disk) << "Cancel wrote";
                EXPECT_TRUE(open->window->isWindowModified());
            } else if (answer == "Save As...") {
                EXPECT_TRUE(saved);
                EXPECT_EQ(ReadFile(elsewhere), written);
                EXPECT_EQ(OnDisk(open->path), disk) << "Save As wrote over the file";
                EXPECT_EQ(open->window->document().path(), elsewhere);
            } else if (folder) {
                EXPECT_FALSE(saved) << "a folder is no file to write";
                EXPECT_EQ(OnDisk(open->path), disk);
            } else {
                EXPECT_TRUE(saved);
                // Through the link, as the box said, to the file it leads to.
                EXPECT_EQ(ReadFile(open->path), written);
                EXPECT_FALSE(open->window->diskBar()->isVisible());
                EXPECT_EQ(open->window->document().diskChange(), DiskChange::None) << "a save is what the next one compares with";
            }
        }
    }
}

// The bar takes no more room than the window has on an 800x600 screen (760x540 of it, the frame
// aside), with both panes shown: Qt would otherwise grow the window past the screen's edge.
TEST(EditorDiskChange, TheBarFitsInTheWindowAnEightHundredBySixHundredScreenGives)
{
    std::unique_ptr<MainWindow> window = OpenWindow(kExamples + "harbor-mistakes.rsp");
    ASSERT_TRUE(window);
    window->resize(760, 540);
    window->diskBar()->showChange(QStringLiteral("harbor-mistakes.rsp was changed on disk by another program since it was opened or saved here."),
                                  true);
    QApplication::processEvents();
    EXPECT_LE(window->minimumSizeHint().height(), 540);
    EXPECT_EQ(window->height(), 540);
}

TEST(EditorDiskChange, ReloadTakesTheNewContentAndKeepHidesTheBarUntilTheNextChange)
{
    const DiskAction& rewritten = DiskActions()[0];
    {
        std::unique_ptr<OpenChanged> open = OpenAndChange(rewritten);
        ASSERT_TRUE(open);
        open->window->checkDisk();
        ASSERT_TRUE(open->window->diskBar()->isVisible());
        MessageBoxAnswerer boxes({"Discard"});  // the change in the window is lost only with the user's word

        QTest::mouseClick(open->window->diskBar()->reloadButton(), Qt::LeftButton);

        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(open->window->document().bytes(), std::get<EditDocument>(EditDocument::Open(open->path, 437)).bytes());
        EXPECT_NE(open->window->document().bytes().find("D:\\OTHER"), std::string::npos);
        EXPECT_FALSE(open->window->diskBar()->isVisible());
        EXPECT_FALSE(open->window->isWindowModified());
    }
    {
        std::unique_ptr<OpenChanged> open = OpenAndChange(rewritten);
        ASSERT_TRUE(open);
        open->window->checkDisk();
        QTest::mouseClick(open->window->diskBar()->keepButton(), Qt::LeftButton);
        EXPECT_FALSE(open->window->diskBar()->isVisible());
        open->window->checkDisk();  // the same change: the user has seen it
        EXPECT_FALSE(open->window->diskBar()->isVisible());
        WriteBytes(open->path, kOtherBytes + "* and again\r\n");
        open->window->checkDisk();
        EXPECT_TRUE(open->window->diskBar()->isVisible()) << "a change after the one kept over is news";
        MessageBoxAnswerer boxes({"Cancel"});
        EXPECT_FALSE(open->window->save()) << "a save still asks";
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
}

// Where the system's notice does not come (a file system that gives none), the window looks again
// when the user comes back to it.
TEST(EditorDiskChange, TheWindowLooksAgainWhenItIsActiveAgain)
{
    std::unique_ptr<OpenChanged> open = OpenAndChange(DiskActions()[0]);
    ASSERT_TRUE(open);
    // The notice of the change already made, and of any to come, never arrives.
    QFileSystemWatcher* watcher = open->window->findChild<QFileSystemWatcher*>();
    ASSERT_NE(watcher, nullptr);
    watcher->blockSignals(true);
    WaitForTheLook(*open->window);
    open->window->diskBar()->hide();
    WriteBytes(open->path, kOtherBytes + "* again\r\n");
    QCoreApplication::processEvents();
    WaitForTheLook(*open->window);
    ASSERT_FALSE(open->window->diskBar()->isVisible());

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    open->window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(open->window.get()));

    EXPECT_TRUE(QTest::qWaitFor([&] { return open->window->diskBar()->isVisible(); }, 3000));
}

// The file's folder deleted, then made again with the file in it: the window follows both.
TEST(EditorDiskChange, AFolderDeletedAndMadeAgainIsFollowed)
{
    TemporaryDirectory directory;
    const std::string folder = directory.file("folder");
    mkdir(folder.c_str(), 0700);
    const std::string path = folder + "/harbor.rsp";
    CopyExample("harbor.rsp", path);
    std::unique_ptr<MainWindow> window = OpenWindow(path);
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    WaitForTheLook(*window);
    DiskChangeBar* bar = window->diskBar();

    std::filesystem::remove_all(folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000));
    EXPECT_EQ(bar->message()->text().toStdString(), "harbor.rsp was deleted from disk since it was opened or saved here.");
    mkdir(folder.c_str(), 0700);
    WriteBytes(path, kOtherBytes);

    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->reloadButton()->isVisible(); }, 5000)) << bar->message()->text().toStdString();
    EXPECT_EQ(bar->message()->text().toStdString(), "harbor.rsp was changed on disk by another program since it was opened or saved here.");
}

// Two windows on one file: the first save is the file's; the second asks. A file touched, or
// written back with the same bytes, asks nothing.
TEST(EditorDiskChange, TheSecondOfTwoEditorsAsksAndTheSameBytesDoNot)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("harbor.rsp");
    const std::string harbor = CopyExample("harbor.rsp", path);
    std::unique_ptr<MainWindow> first = OpenWindow(path);
    std::unique_ptr<MainWindow> second = OpenWindow(path);
    ASSERT_TRUE(first && second);
    TypeValue(*first->table(), QStringLiteral("MAXAGENTS"), QStringLiteral("300"));
    TypeValue(*second->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("1"));
    {
        MessageBoxAnswerer boxes;
        ASSERT_TRUE(first->save());
        EXPECT_TRUE(boxes.shown().empty());
    }
    const std::string firstSaved = ReadFile(path);
    {
        MessageBoxAnswerer boxes({"Cancel"});
        EXPECT_FALSE(second->save());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(ReadFile(path), firstSaved) << "MAXAGENTS = 300 was lost";
    }

    TypeValue(*first->table(), QStringLiteral("DIAGLEVEL"), QStringLiteral("2"));
    WriteBytes(path, firstSaved);  // the same bytes, another time
    {
        MessageBoxAnswerer boxes;
        EXPECT_TRUE(first->save());
        EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].text;
    }
}

// A file this user may not read, saved by another program in the place of the one opened, is a
// change, whether its size is the same or not: it was not deleted. Permissions bind the ordinary
// user the case runs as.
TEST(EditorDiskChangeInChild, DISABLED_AFileThatCannotBeReadIsAChange)
{
    ASSERT_TRUE(InChildProcess()) << "runs only as a child of another test";
    TemporaryDirectory directory;
    const std::string path = directory.file("harbor.rsp");
    const std::string opened = "COMP = Harbor\r\n";
    for (const std::string& theirs : {std::string("COMP = Harbor, Manuals\r\n"), std::string("COMP = HARBOR\r\n")}) {
        SCOPED_TRACE(theirs);
        WriteBytes(path, opened);
        const std::optional<DiskFile> known = ReadDiskFile(path);
        ASSERT_TRUE(known);
        WriteBytes(path + ".new", theirs);
        ASSERT_EQ(chmod((path + ".new").c_str(), 0), 0);
        ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
        ASSERT_FALSE(std::ifstream(path).is_open()) << "the file can be read: permissions do not bind this user";
        EXPECT_EQ(CompareWithDisk(path, *known), DiskChange::Changed);
        unlink(path.c_str());
    }
}

TEST(EditorDiskChange, AFileThatCannotBeReadIsAChange)
{
    ChildOptions ordinary;
    ordinary.asOrdinaryUser = true;
    const ChildResult result = RunTestCaseInChild("EditorDiskChangeInChild.DISABLED_AFileThatCannotBeReadIsAChange", ordinary);
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
}

// Permissions taken away from the file open are shown as they happen, before a save that is bound
// to fail; given back, the bar goes. Permissions bind the ordinary user the case runs as.
TEST(EditorDiskChangeInChild, DISABLED_PermissionsTakenAwayShowTheBar)
{
    ASSERT_TRUE(InChildProcess()) << "runs only as a child of another test";
    TemporaryDirectory directory;
    const std::string path = directory.file("harbor.rsp");
    WriteBytes(path, "* OXM QV7 for Korvo - Harbor\r\n\r\nCOMP              = Harbor\r\n");
    std::unique_ptr<MainWindow> window = OpenWindow(path);
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    WaitForTheLook(*window);
    DiskChangeBar* bar = window->diskBar();
    ASSERT_FALSE(bar->isVisible());

    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000)) << "the permissions taken away went unnoticed";
    EXPECT_NE(bar->accessibleDescription().toStdString().find("You may no longer write harbor.rsp"), std::string::npos)
        << bar->accessibleDescription().toStdString();
    EXPECT_FALSE(bar->reloadButton()->isVisible());
    EXPECT_FALSE(bar->keepButton()->isVisible());

    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->isVisible(); }, 5000)) << "the permissions given back";
}

TEST(EditorDiskChange, PermissionsTakenAwayShowTheBar)
{
    ChildOptions ordinary;
    ordinary.asOrdinaryUser = true;
    const ChildResult result = RunTestCaseInChild("EditorDiskChangeInChild.DISABLED_PermissionsTakenAwayShowTheBar", ordinary);
    if (result.exitStatus == 126)
        GTEST_SKIP() << "no process here can become an ordinary user";
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
}

}  // namespace
