// The safe writer, with each of its calls made to fail in turn: the failure is reported with its
// error, an old file stays whole, and no temporary file is left behind.
#include "core/base/output_file.h"

#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The system's calls, but for the one named, which fails with `error`.
class FailingCalls : public WriterCalls {
public:
    FailingCalls(std::string failing, int error) : failing_(std::move(failing)), error_(error) {}

    int openFile(const char* path, int flags, mode_t mode) override { return fails("open") ? -1 : WriterCalls::openFile(path, flags, mode); }
    bool writeAll(int fd, std::string_view bytes) override { return !fails("write") && WriterCalls::writeAll(fd, bytes); }
    int syncFile(int fd) override { return fails("fsync") ? -1 : WriterCalls::syncFile(fd); }
    int closeFile(int fd) override
    {
        // The descriptor is closed all the same, as close(2) does when it reports an error.
        const int result = WriterCalls::closeFile(fd);
        return fails("close") ? -1 : result;
    }
    int renameFile(const char* from, const char* to) override { return fails("rename") ? -1 : WriterCalls::renameFile(from, to); }
    int linkFile(const char* from, const char* to) override { return fails("link") ? -1 : WriterCalls::linkFile(from, to); }
    int syncFolder(const char* folder) override { return fails("folder sync") ? -1 : WriterCalls::syncFolder(folder); }

private:
    bool fails(const char* call) const
    {
        if (failing_ != call)
            return false;
        errno = error_;
        return true;
    }

    std::string failing_;
    int error_;
};

const auto kWriteNew = [](std::FILE* stream) { return std::fputs("new\r\n", stream) >= 0; };

struct FailureCase {
    const char* call;
    int error;
    bool replacing;           // an old file is there, and is replaced (else a new one is made)
    const char* contentAfter;  // of the target afterwards; null: there is none
};

TEST(OutputFile, EachFailedCallIsReportedAndLeavesNoTemporaryFile)
{
    const FailureCase cases[] = {
        {"open", EACCES, true, "old\r\n"},
        {"write", ENOSPC, true, "old\r\n"},
        {"write", EFBIG, false, nullptr},
        {"fsync", EIO, true, "old\r\n"},
        {"close", EIO, true, "old\r\n"},
        {"rename", EXDEV, true, "old\r\n"},
        {"link", EPERM, false, nullptr},
        // The file is in place; that it may not survive a crash is still told.
        {"folder sync", EIO, true, "new\r\n"},
    };
    for (const FailureCase& c : cases) {
        TemporaryDirectory directory;
        const std::string path = directory.file("target.rsp");
        if (c.replacing)
            std::ofstream(path, std::ios::binary) << "old\r\n";
        FailingCalls calls(c.call, c.error);

        const std::optional<OutputFailure> failure =
            WriteOutputFile(path, c.replacing ? ExistingFile::Replace : ExistingFile::Keep, kWriteNew, Readers::AsUsual, calls);

        ASSERT_TRUE(failure) << c.call << ": reported as a success";
        EXPECT_EQ(failure->reason, OutputFailure::Reason::System) << c.call;
        EXPECT_EQ(failure->error, c.error) << c.call;
        EXPECT_EQ(FilesIn(directory.path()), c.contentAfter ? std::vector<std::string>{"target.rsp"} : std::vector<std::string>{})
            << c.call;
        if (c.contentAfter) {
            EXPECT_EQ(ReadFile(path), c.contentAfter) << c.call;
        }
    }
}

TEST(OutputFile, AWriterThatFailsLeavesNoTrace)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("target.rsp");
    std::ofstream(path, std::ios::binary) << "old\r\n";
    const auto failing = [](std::FILE* stream) {
        std::fputs("half", stream);
        errno = ENOSPC;
        return false;
    };
    const std::optional<OutputFailure> failure = WriteOutputFile(path, ExistingFile::Replace, failing);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, ENOSPC);
    EXPECT_EQ(FilesIn(directory.path()), std::vector<std::string>{"target.rsp"});
    EXPECT_EQ(ReadFile(path), "old\r\n");
}

// The system's calls, noting the permissions of each file the writer makes the moment it is made.
class WatchingCalls : public WriterCalls {
public:
    int openFile(const char* path, int flags, mode_t mode) override
    {
        const int fd = WriterCalls::openFile(path, flags, mode);
        struct stat status {};
        if (fd >= 0 && (flags & O_CREAT) != 0 && fstat(fd, &status) == 0)
            madeWith.push_back(status.st_mode & 07777);
        return fd;
    }

    std::vector<mode_t> madeWith;
};

// No umask while it lives: the modes seen are the writer's own, whatever the user's umask.
class NoUmask {
public:
    NoUmask() : previous_(umask(0)) {}
    ~NoUmask() { umask(previous_); }
    NoUmask(const NoUmask&) = delete;
    NoUmask& operator=(const NoUmask&) = delete;

private:
    mode_t previous_;
};

struct ModeCase {
    const char* name;
    std::optional<mode_t> oldMode;  // of the file replaced; none: a new file is made
    Readers readers;
    mode_t temporaryMode;  // as the temporary file is made
    mode_t finalMode;
};

// A file that takes a mode, a secret's or the one it replaces, is its owner's alone from the
// moment its temporary file is made: one opened by others before its mode is set could still be
// read through once the secret is in it.
TEST(OutputFile, ATemporaryFileIsItsOwnersAloneUntilItHasItsMode)
{
    const ModeCase cases[] = {
        {"a new file, as the umask allows", std::nullopt, Readers::AsUsual, 0666, 0666},
        {"a new file with a secret", std::nullopt, Readers::OwnerOnly, 0600, 0600},
        {"a replaced file with a secret", 0644, Readers::OwnerOnly, 0600, 0600},
        {"a replaced file, which keeps its mode", 0644, Readers::AsUsual, 0600, 0644},
    };
    for (const ModeCase& c : cases) {
        TemporaryDirectory directory;
        const std::string path = directory.file("target.rsp");
        if (c.oldMode) {
            std::ofstream(path, std::ios::binary) << "old\r\n";
            ASSERT_EQ(chmod(path.c_str(), *c.oldMode), 0) << c.name;
        }
        WatchingCalls calls;
        {
            const NoUmask noUmask;
            EXPECT_FALSE(WriteOutputFile(path, ExistingFile::Replace, kWriteNew, c.readers, calls)) << c.name;
        }
        EXPECT_EQ(calls.madeWith, std::vector<mode_t>{c.temporaryMode}) << c.name;
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0) << c.name;
        EXPECT_EQ(status.st_mode & 07777, c.finalMode) << c.name;
    }
}

TEST(OutputFile, ASuccessfulWriteReplacesTheFileWhole)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("target.rsp");
    std::ofstream(path, std::ios::binary) << "old, and longer than the new\r\n";
    EXPECT_FALSE(WriteOutputFile(path, ExistingFile::Replace, kWriteNew));
    EXPECT_EQ(ReadFile(path), "new\r\n");
    EXPECT_EQ(FilesIn(directory.path()), std::vector<std::string>{"target.rsp"});
    const std::optional<OutputFailure> kept = WriteOutputFile(path, ExistingFile::Keep, kWriteNew);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->reason, OutputFailure::Reason::Exists);
}

}  // namespace

namespace {

// What a write as the user nobody answered: 0 for a success, else the error (255: none reported).
int WriteAsNobody(const std::string& path, ExistingFile existing)
{
    const pid_t child = fork();
    if (child == 0) {
        // Root may write anything, so the rights are tried as another user, whom they bind.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(254);
        const std::optional<OutputFailure> failure = WriteOutputFile(path, existing, kWriteNew);
        _exit(!failure ? 0 : failure->reason == OutputFailure::Reason::System && failure->error > 0 && failure->error < 254 ? failure->error : 255);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

struct RightsCase {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
    ExistingFile existing;
    int error;  // 0: written
};

TEST(OutputFile, TheUsersRightsDecideWhatIsReplaced)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to try the rights as another user";
    const RightsCase cases[] = {
        {"a file the user may not write, when writable ones alone are replaced", 0777, 0644, ExistingFile::ReplaceWritable, EACCES},
        {"the same file replaced as mv replaces it", 0777, 0644, ExistingFile::Replace, 0},
        {"a writable file in a folder where no file can be made", 0755, 0666, ExistingFile::ReplaceWritable, EACCES},
    };
    for (const RightsCase& c : cases) {
        TemporaryDirectory directory;
        ASSERT_EQ(chmod(directory.path().c_str(), c.folderMode), 0);
        const std::string path = directory.file("target.rsp");
        std::ofstream(path, std::ios::binary) << "old\r\n";
        ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);

        EXPECT_EQ(WriteAsNobody(path, c.existing), c.error) << c.name;

        EXPECT_EQ(ReadFile(path), c.error == 0 ? "new\r\n" : "old\r\n") << c.name;
        EXPECT_EQ(FilesIn(directory.path()), std::vector<std::string>{"target.rsp"}) << c.name;
    }
}

}  // namespace
