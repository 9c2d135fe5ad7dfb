// "Save...": the real file dialog and message boxes, the file on disk, and the remembered path.
#include "qv7resp/save_command.h"

#include "choice_dialog.h"
#include "qv7resp/globals.h"
#include "file_dialog_answers.h"
#include "helm_kit_file.h"
#include "modal_answers.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = FileDialogAnswer::Kind;

const char* const kTitle = "OXM QV7 Create Installation Response File";
const char* const kOverwrite = "QVR0004E: Do you want to overwrite the file?";

// The path goes in unaltered, so a message that shortens or re-encodes it fails the comparison.
std::string SaveError(const std::string& path)
{
    return "QVR0002E: Error saving file " + path + ". Try a different name.";
}

// The stream is a temporary: it truncates the file, writes, and closes at the end of the
// statement, so the content is on file before the caller goes on.
void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// The mask drops the file type bits: a regular file whose st_mode is 0100640 gives 0640. The
// structure starts zeroed, so a failed stat gives 0, which matches no mode expected here.
mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// Each test starts with a complete set of choices in the dialog, so what varies is the answer
// given to the file dialog and the state of the disk.
class SaveCommandTest : public ::testing::Test {
protected:
    SaveCommandTest()
    {
        // The path is a global that outlives a test. A name declined in one test would otherwise
        // be offered as the starting path in the next.
        g_savePath[0] = '\0';
        // The edition comes first: choosing it fills the component list, and selectAllComponents()
        // selects just the entries listed when it is called.
        dialog.chooseEdition("OXM QV7 Helm Kit for Korvo");
        dialog.selectAllComponents();
    }

    std::vector<std::string> texts(const MessageBoxAnswerer& boxes) const
    {
        std::vector<std::string> all;
        for (const ShownBox& box : boxes.shown())
            all.push_back(box.text);
        return all;
    }

    TemporaryDirectory directory;
    ChoiceDialog dialog;
};

TEST_F(SaveCommandTest, CancelWritesNothingAndKeepsThePath)
{
    const std::string remembered = directory.file("declined.rsp");
    // A name is remembered here without a file behind it, so the test can tell a kept path from a
    // written file.
    std::snprintf(g_savePath, sizeof g_savePath, "%s", remembered.c_str());
    FileDialogAnswerer files({{Kind::Cancel, ""}});
    MessageBoxAnswerer boxes;

    SaveResponseFile(dialog.hwnd());

    ASSERT_EQ(files.offered().size(), 1u);
    EXPECT_EQ(files.offered()[0].title, kTitle);
    EXPECT_EQ(files.offered()[0].startingPath, remembered);
    EXPECT_TRUE(files.offered()[0].ownedByADialog);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(g_savePath, remembered);
    // The file did not exist before the save, so it could be opened here only if the cancelled
    // save had made it.
    EXPECT_FALSE(std::ifstream(remembered).good());
}

TEST_F(SaveCommandTest, ANewFileIsWrittenWithoutAWord)
{
    const std::string path = directory.file("helm.rsp");
    FileDialogAnswerer files({{Kind::Choose, path}});
    MessageBoxAnswerer boxes;

    SaveResponseFile(dialog.hwnd());

    ASSERT_EQ(files.offered().size(), 1u);
    EXPECT_EQ(files.offered()[0].startingPath, "") << "the first save offers no name";
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(ReadFile(path), kHelmKitFile);
    // A completed save leaves no remembered path. The name is kept when the user declines to
    // overwrite or cancels.
    EXPECT_EQ(g_savePath[0], '\0');
}

TEST_F(SaveCommandTest, YesOverwritesAnExistingFileFromItsStart)
{
    const std::string path = directory.file("old.rsp");
    // The old content is long on purpose. If the save wrote over it without truncating, the x's
    // past the end of a shorter new content would make the comparison fail.
    WriteFile(path, std::string(5000, 'x'));
    FileDialogAnswerer files({{Kind::Choose, path}});
    MessageBoxAnswerer boxes({"Yes"});

    SaveResponseFile(dialog.hwnd());

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, kOverwrite);
    EXPECT_EQ(boxes.shown()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(boxes.shown()[0].defaultButton, "Yes");
    EXPECT_EQ(ReadFile(path), kHelmKitFile);
    EXPECT_EQ(g_savePath[0], '\0');
}

TEST_F(SaveCommandTest, NoBringsTheFileDialogBackWithTheDeclinedName)
{
    const std::string path = directory.file("keep.rsp");
    WriteFile(path, "keep me");
    {
        // Two answers are needed, because "No" leads back to the file dialog and not out of the
        // command. The Cancel then ends the loop. The block ends the life of both answerers before
        // the next one is made for the second save.
        FileDialogAnswerer files({{Kind::Choose, path}, {Kind::Cancel, ""}});
        MessageBoxAnswerer boxes({"No"});

        SaveResponseFile(dialog.hwnd());

        ASSERT_EQ(files.offered().size(), 2u);
        EXPECT_EQ(files.offered()[1].startingPath, path);
        EXPECT_EQ(texts(boxes), std::vector<std::string>{kOverwrite});
        EXPECT_EQ(ReadFile(path), "keep me");
        EXPECT_EQ(g_savePath, path);
    }
    // The next "Save..." offers the declined name again.
    FileDialogAnswerer files({{Kind::Cancel, ""}});
    // Cancel comes before any question about overwriting, so this save needs no message box
    // answer.
    SaveResponseFile(dialog.hwnd());
    ASSERT_EQ(files.offered().size(), 1u);
    EXPECT_EQ(files.offered()[0].startingPath, path);
}

TEST_F(SaveCommandTest, YesMakesAFileWithoutWritePermissionWritableByItsOwnerOnly)
{
    const std::string path = directory.file("read-only.rsp");
    WriteFile(path, "old");
    // The file is readable but not writable by its owner. Root may write it even so, which is why
    // the mode is checked as well as the content: 0440 with the owner's write bit 0200 gives 0640.
    chmod(path.c_str(), 0440);
    FileDialogAnswerer files({{Kind::Choose, path}});
    MessageBoxAnswerer boxes({"Yes"});

    SaveResponseFile(dialog.hwnd());

    EXPECT_EQ(texts(boxes), std::vector<std::string>{kOverwrite});
    EXPECT_EQ(ModeOf(path), 0640u) << "the owner's write bit is added and nothing else changes";
    EXPECT_EQ(ReadFile(path), kHelmKitFile);
}

TEST_F(SaveCommandTest, ANameThatCannotBeOpenedIsReportedWithoutAQuestion)
{
    struct FailureCase {
        const char* name;
        FileDialogAnswer answer;
        std::string path;
    };
    // The path stands in each case twice: inside the answer for the dialog, and by itself for the
    // expected message.
    const FailureCase cases[] = {
        {"a directory", {Kind::ChooseAsIs, directory.path()}, directory.path()},
        {"a missing directory", {Kind::Choose, directory.file("missing/x.rsp")}, directory.file("missing/x.rsp")},
        {"a missing directory named outside ASCII", {Kind::Choose, directory.file("N\xC3\xB6tig/x.rsp")},
         directory.file("N\xC3\xB6tig/x.rsp")},
    };
    for (const FailureCase& c : cases) {
        FileDialogAnswerer files({c.answer});
        MessageBoxAnswerer boxes;

        SaveResponseFile(dialog.hwnd());

        // The comparison covers the whole list, so an overwrite question before the error would
        // fail it. That matters for the directory, which does exist at the chosen path.
        EXPECT_EQ(texts(boxes), std::vector<std::string>{SaveError(c.path)}) << c.name;
        EXPECT_EQ(g_savePath[0], '\0') << c.name;
    }
}

TEST_F(SaveCommandTest, NamesOutsideAsciiAreTheFilesTheUserChose)
{
    // The suite runs in code page 437, which has é and ü; the file system names files in UTF-8.
    struct NameCase {
        const char* name;
        std::string folder;   // made first, when not empty
        std::string file;
        bool exists;          // the file is there before the save
    };
    // In UTF-8, é is the bytes C3 A9 and ü is C3 BC. The cases put such a letter in a new name, an
    // existing name and a folder name, since each takes the path through different file system
    // calls.
    const NameCase cases[] = {
        {"a new file", "", "caf\xC3\xA9.rsp", false},
        {"an existing file", "", "caf\xC3\xA9-old.rsp", true},
        {"a new file in a folder", "M\xC3\xBCller", "M\xC3\xBCller/x.rsp", false},
    };
    for (const NameCase& c : cases) {
        if (!c.folder.empty()) {
            ASSERT_EQ(mkdir(directory.file(c.folder).c_str(), 0700), 0) << c.name;
        }
        const std::string path = directory.file(c.file);
        if (c.exists)
            WriteFile(path, "old");
        FileDialogAnswerer files({{Kind::Choose, path}});
        // "Yes" is ready in every case, but a new file raises no question and leaves it unused.
        // The check of the texts below tells the two apart.
        MessageBoxAnswerer boxes({"Yes"});

        SaveResponseFile(dialog.hwnd());

        EXPECT_EQ(texts(boxes), c.exists ? std::vector<std::string>{kOverwrite} : std::vector<std::string>{}) << c.name;
        EXPECT_EQ(ReadFile(path), kHelmKitFile) << c.name;
    }
    // Byte 82 is é in code page 437. A save that passed the converted name to the file system
    // would have made this second file beside the right one.
    EXPECT_EQ(ReadFile(directory.file("caf\x82.rsp")), "") << "a file was made under the code page's bytes";
}

TEST_F(SaveCommandTest, AFifoWithNoReaderIsReportedWithoutWaiting)
{
    // Opening a FIFO for writing normally blocks until some process opens it for reading, and here
    // none does.
    const std::string fifo = directory.file("pipe.rsp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Should the save wait for a reader, one comes after a while, so that the test fails instead
    // of hanging.
    std::atomic<bool> done{false};
    std::atomic<bool> rescued{false};
    std::thread rescuer([&] {
        // At most 500 waits of 10 ms, so the rescue comes after about five seconds. A save that
        // returns sooner ends the loop through done.
        for (int i = 0; i < 500 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Without this return the open below would itself wait for a writer that has already gone,
        // and join() would hang.
        if (done)
            return;
        rescued = true;
        const int fd = open(fifo.c_str(), O_RDONLY);
        char sink[4096];
        // Reading until the writer closes its end keeps a blocked save from stopping again on a
        // full pipe.
        while (read(fd, sink, sizeof sink) > 0) {
        }
        close(fd);
    });
    FileDialogAnswerer files({{Kind::ChooseAsIs, fifo}});
    MessageBoxAnswerer boxes({"Yes"});

    SaveResponseFile(dialog.hwnd());
    // The flag is set before the join, or the thread would run out its whole wait and report a
    // rescue that was not needed.
    done = true;
    rescuer.join();

    EXPECT_FALSE(rescued) << "the save waited for a reader of the FIFO";
    // The FIFO exists, so the overwrite question comes first, and the failure to open it shows
    // only after "Yes".
    EXPECT_EQ(texts(boxes), (std::vector<std::string>{kOverwrite, SaveError(fifo)}));
    EXPECT_EQ(g_savePath[0], '\0');
}

TEST_F(SaveCommandTest, AFullDiskIsReportedOnce)
{
    // This device can be opened like a file, but writes to it fail with ENOSPC. With buffered
    // output the failure may show only at a flush, after the lines seemed to be written.
    FileDialogAnswerer files({{Kind::ChooseAsIs, "/dev/full"}});
    MessageBoxAnswerer boxes({"Yes"});

    SaveResponseFile(dialog.hwnd());

    EXPECT_EQ(texts(boxes), (std::vector<std::string>{kOverwrite, SaveError("/dev/full")}));
    EXPECT_EQ(g_savePath[0], '\0');
}

}  // namespace
