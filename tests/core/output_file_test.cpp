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
#include <utility>
#include <vector>

#include <ctime>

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
    int exchangeFiles(const char* from, const char* to) override
    {
        return fails("exchange") ? -1 : WriterCalls::exchangeFiles(from, to);
    }
    int linkFile(const char* from, const char* to) override { return fails("link") ? -1 : WriterCalls::linkFile(from, to); }
    int nameFile(int fd, const char* to) override { return fails("name") ? -1 : WriterCalls::nameFile(fd, to); }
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

// How many names of the writer's temporary files are in `folder`.
std::size_t LeftTemporaryNames(const std::string& folder)
{
    std::size_t count = 0;
    for (const std::string& name : FilesIn(folder))
        count += name.rfind(".qv7resp-", 0) == 0 ? 1 : 0;
    return count;
}

// Whether the folder's file system makes unnamed files (O_TMPFILE); where it does not, the writer
// names its temporary file from the start.
bool MakesUnnamedFiles(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

struct FailureCase {
    const char* call;
    int error;
    bool replacing;           // an old file is there, and is replaced (else a new one is made)
    const char* contentAfter;  // of the target afterwards; null: there is none
};

TEST(OutputFile, EachFailedCallIsReportedAndLeavesNoTemporaryFile)
{
    TemporaryDirectory probe;
    const bool unnamed = MakesUnnamedFiles(probe.path());
    const FailureCase cases[] = {
        {"open", EACCES, true, "old\r\n"},
        {"write", ENOSPC, true, "old\r\n"},
        {"write", EFBIG, false, nullptr},
        {"fsync", EIO, true, "old\r\n"},
        {"close", EIO, true, "old\r\n"},
        {"rename", EXDEV, true, "old\r\n"},
        // A new file is given its name straight from the unnamed one, or linked from a named one.
        {unnamed ? "name" : "link", EIO, false, nullptr},
        // Where the file is unnamed until it is whole, a name for it that cannot be made.
        {unnamed ? "name" : "link", unnamed ? ENOSPC : EIO, unnamed, unnamed ? "old\r\n" : nullptr},
    };
    for (const FailureCase& c : cases) {
        TemporaryDirectory directory;
        const std::string path = directory.file("target.rsp");
        if (c.replacing)
            std::ofstream(path, std::ios::binary) << "old\r\n";
        FailingCalls calls(c.call, c.error);

        const OutputResult result =
            WriteOutputFile(path, c.replacing ? ExistingFile::Replace : ExistingFile::Keep, kWriteNew, Readers::AsUsual, calls);

        ASSERT_TRUE(result.failure) << c.call << ": reported as a success";
        EXPECT_EQ(result.failure->reason, OutputFailure::Reason::System) << c.call;
        EXPECT_EQ(result.failure->error, c.error) << c.call;
        EXPECT_EQ(FilesIn(directory.path()), c.contentAfter ? std::vector<std::string>{"target.rsp"} : std::vector<std::string>{})
            << c.call;
        if (c.contentAfter) {
            EXPECT_EQ(ReadFile(path), c.contentAfter) << c.call;
        }
    }
}

// Once the file is renamed into place it is saved, whole: a folder that cannot then be opened
// (one the user may write and enter but not read) or synced is no failure, only a word that a
// crash of the machine may still lose the new name.
TEST(OutputFile, AFolderThatCannotBeSyncedAfterTheFileIsInPlaceIsAWarningNotAFailure)
{
    struct AfterCase {
        const char* name;
        int error;
        bool replacing;
        ReplacedFileCheck check;
    };
    const AfterCase cases[] = {
        {"the folder cannot be opened, a file replaced", EACCES, true, nullptr},
        {"the folder cannot be opened, a new file", EACCES, false, nullptr},
        {"the folder's sync fails, a file replaced", EIO, true, nullptr},
        {"the folder's sync fails, a new file", EIO, false, nullptr},
        {"the folder's sync fails, the file known replaced", EIO, true, [](const std::string&) { return true; }},
    };
    for (const AfterCase& c : cases) {
        TemporaryDirectory directory;
        const std::string path = directory.file("target.rsp");
        if (c.replacing)
            std::ofstream(path, std::ios::binary) << "old\r\n";
        FailingCalls calls("folder sync", c.error);

        const OutputResult result = WriteOutputFile(path, ExistingFile::ReplaceWritable, kWriteNew, Readers::AsUsual, calls, c.check);

        EXPECT_TRUE(result.written()) << c.name;
        EXPECT_EQ(result.folderNotSynced, c.error) << c.name;
        EXPECT_EQ(ReadFile(path), "new\r\n") << c.name;
        EXPECT_EQ(FilesIn(directory.path()), std::vector<std::string>{"target.rsp"}) << c.name;
    }
}

// The system's calls, but another program writes `theirs` at `target` while the save syncs its
// file: between any look the caller took and the moment the file is put in place.
class AnotherWriterMeanwhile : public FailingCalls {
public:
    AnotherWriterMeanwhile(std::string target, std::string theirs, std::string failing = "", int error = 0)
        : FailingCalls(std::move(failing), error), target_(std::move(target)), theirs_(std::move(theirs))
    {
    }

    int syncFile(int fd) override
    {
        if (!done_) {
            done_ = true;
            std::ofstream(target_ + ".theirs", std::ios::binary) << theirs_;
            std::rename((target_ + ".theirs").c_str(), target_.c_str());
            namesWhileWriting = FilesIn(target_.substr(0, target_.rfind('/')));
        }
        return FailingCalls::syncFile(fd);
    }

    std::vector<std::string> namesWhileWriting;  // the folder's names as the new file was synced

private:
    std::string target_;
    std::string theirs_;
    bool done_ = false;
};

// A file another program saved while this one's save was under way is kept, and the save fails
// saying so: the file known is looked at the moment before it is replaced, in one step with the
// replacing where the file system can exchange two files, just before it elsewhere.
TEST(OutputFile, AFileAnotherProgramSavedMeanwhileIsKept)
{
    struct MeanwhileCase {
        const char* name;
        const char* failing;  // a call that fails with EINVAL, as where the file system lacks it
        bool theyWrite;
        bool written;
    };
    const MeanwhileCase cases[] = {
        {"exchanged, looked at, put back", "", true, false},
        {"looked at just before, where no exchange is", "exchange", true, false},
        {"the file known, replaced", "", false, true},
        {"the file known, where no exchange is", "exchange", false, true},
    };
    for (const MeanwhileCase& c : cases) {
        TemporaryDirectory directory;
        const std::string path = directory.file("target.rsp");
        std::ofstream(path, std::ios::binary) << "old\r\n";
        AnotherWriterMeanwhile calls(c.theyWrite ? path : directory.file("elsewhere.rsp"), "theirs\r\n", c.failing, EINVAL);
        std::vector<std::string> lookedAt;
        const ReplacedFileCheck stillOld = [&](const std::string& at) {
            lookedAt.push_back(ReadFile(at));
            return ReadFile(at) == "old\r\n";
        };

        const OutputResult result = WriteOutputFile(path, ExistingFile::ReplaceWritable, kWriteNew, Readers::AsUsual, calls, stillOld);

        EXPECT_EQ(result.written(), c.written) << c.name;
        if (!c.written) {
            ASSERT_TRUE(result.failure) << c.name;
            EXPECT_EQ(result.failure->reason, OutputFailure::Reason::ChangedMeanwhile) << c.name;
        }
        EXPECT_EQ(lookedAt, std::vector<std::string>{c.theyWrite ? "theirs\r\n" : "old\r\n"}) << c.name;
        EXPECT_EQ(ReadFile(path), c.written ? "new\r\n" : "theirs\r\n") << c.name;
        std::vector<std::string> names = {"target.rsp"};
        if (!c.theyWrite)
            names.insert(names.begin(), "elsewhere.rsp");
        EXPECT_EQ(FilesIn(directory.path()), names) << c.name;
    }
}

// A name that was free when the save began and that another program takes meanwhile keeps that
// program's file, unless the caller asked for whatever is there to be replaced, as mv does.
TEST(OutputFile, ANameTakenWhileTheSaveRunsIsKeptUnlessReplacingWasAsked)
{
    const std::pair<ExistingFile, bool> cases[] = {
        {ExistingFile::ReplaceWritable, false},
        {ExistingFile::Keep, false},
        {ExistingFile::Replace, true},
    };
    for (const auto& [existing, replaced] : cases) {
        TemporaryDirectory directory;
        const std::string path = directory.file("new.rsp");
        AnotherWriterMeanwhile calls(path, "theirs\r\n");

        const OutputResult result = WriteOutputFile(path, existing, kWriteNew, Readers::AsUsual, calls);

        EXPECT_EQ(result.written(), replaced) << static_cast<int>(existing);
        if (!replaced) {
            ASSERT_TRUE(result.failure);
            EXPECT_EQ(result.failure->reason, OutputFailure::Reason::Exists);
        }
        EXPECT_EQ(ReadFile(path), replaced ? "new\r\n" : "theirs\r\n") << static_cast<int>(existing);
        EXPECT_EQ(FilesIn(directory.path()), std::vector<std::string>{"new.rsp"}) << static_cast<int>(existing);
    }
}

// Where the file system makes unnamed files, the new content has no name until it is whole and
// synced: a program killed outright at any moment leaves nothing of it, a secret included.
TEST(OutputFile, TheNewContentHasNoNameUntilItIsWhole)
{
    TemporaryDirectory directory;
    if (!MakesUnnamedFiles(directory.path()))
        GTEST_SKIP() << "the file system of " << directory.path() << " makes no unnamed files";
    for (const bool replacing : {false, true}) {
        const std::string path = directory.file("target.rsp");
        std::remove(path.c_str());
        if (replacing)
            std::ofstream(path, std::ios::binary) << "old\r\n";
        AnotherWriterMeanwhile calls(directory.file("elsewhere.rsp"), "x");

        EXPECT_TRUE(WriteOutputFile(path, ExistingFile::Replace, kWriteNew, Readers::OwnerOnly, calls).written());

        std::vector<std::string> names = {"elsewhere.rsp"};
        if (replacing)
            names.push_back("target.rsp");
        EXPECT_EQ(calls.namesWhileWriting, names) << (replacing ? "replacing" : "a new file");
        std::remove(directory.file("elsewhere.rsp").c_str());
    }
}

// A file system with neither unnamed files nor hard links (FAT): a new file is renamed into place,
// still never over a file that another program made meanwhile.
TEST(OutputFile, WithoutUnnamedFilesOrLinksANewFileIsRenamedIntoPlaceOverNothing)
{
    class FatCalls : public AnotherWriterMeanwhile {
    public:
        using AnotherWriterMeanwhile::AnotherWriterMeanwhile;
        int openFile(const char* path, int flags, mode_t mode) override
        {
            if ((flags & O_TMPFILE) == O_TMPFILE) {
                errno = EOPNOTSUPP;
                return -1;
            }
            return AnotherWriterMeanwhile::openFile(path, flags, mode);
        }
        int linkFile(const char*, const char*) override
        {
            errno = EPERM;
            return -1;
        }
    };
    for (const bool theyWrite : {false, true}) {
        TemporaryDirectory directory;
        const std::string path = directory.file("new.rsp");
        FatCalls calls(theyWrite ? path : directory.file("elsewhere.rsp"), "theirs\r\n");

        const OutputResult result = WriteOutputFile(path, ExistingFile::ReplaceWritable, kWriteNew, Readers::AsUsual, calls);

        EXPECT_EQ(result.written(), !theyWrite);
        EXPECT_EQ(ReadFile(path), theyWrite ? "theirs\r\n" : "new\r\n");
        if (theyWrite) {
            ASSERT_TRUE(result.failure);
            EXPECT_EQ(result.failure->reason, OutputFailure::Reason::Exists);
        }
        EXPECT_EQ(LeftTemporaryNames(directory.path()), 0u);
    }
}

// A temporary file a program killed outright left behind (where there are no unnamed files) is
// removed by the next write in its folder once it is a minute old: ours, of the writer's pattern,
// a regular file with no other name. Anything else is left alone.
TEST(OutputFile, ATemporaryFileAKilledWriterLeftIsRemovedByTheNextWrite)
{
    TemporaryDirectory directory;
    const timespec twoMinutesAgo[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
    struct LeftCase {
        const char* name;
        bool old;
        bool removed;
    };
    const LeftCase cases[] = {
        {".qv7resp-save-Ab3dE9xY", true, true},
        {".qv7resp-save-Zz0aa1bC", false, false},  // a save that may still be under way
        {".qv7resp-save-Ab3dE9x", true, false},    // not the pattern
        {".qv7resp-save-Ab3dE9xYz", true, false},
        {".qv7resp-save-Ab_dE9xY", true, false},
        {"qv7resp-save-Ab3dE9xY", true, false},
        {".qv7resp-backup", true, false},          // a file of the user's
        {".qv7resp-config", true, false},
        {".qv7resp-save-Linked00", true, false},   // has another name
    };
    for (const LeftCase& c : cases) {
        const std::string path = directory.file(c.name);
        std::ofstream(path, std::ios::binary) << "left";
        if (c.old) {
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), twoMinutesAgo, 0), 0);
        }
    }
    ASSERT_EQ(link(directory.file(".qv7resp-save-Linked00").c_str(), directory.file("other name").c_str()), 0);

    EXPECT_TRUE(WriteOutputFile(directory.file("target.rsp"), ExistingFile::Keep, kWriteNew).written());

    for (const LeftCase& c : cases)
        EXPECT_EQ(access(directory.file(c.name).c_str(), F_OK) != 0, c.removed) << c.name;
}

// A file with other names (hard links) written over in place: every name shows the new bytes, the
// file stays the same file, and nothing is left beside it; a secret takes its group's and others'
// permissions away from every name.
TEST(OutputFile, RewrittenInPlaceEveryNameShowsTheNewBytes)
{
    for (const Readers readers : {Readers::AsUsual, Readers::OwnerOnly}) {
        TemporaryDirectory directory;
        const std::string path = directory.file("target.rsp");
        const std::string other = directory.file("other name.rsp");
        std::ofstream(path, std::ios::binary) << "old, and longer than the new\r\n";
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
        ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        // Opened through a link, the file it names is written.
        const std::string symbolic = directory.file("link.rsp");
        ASSERT_EQ(symlink("target.rsp", symbolic.c_str()), 0);
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);

        EXPECT_TRUE(RewriteInPlace(symbolic, kWriteNew, readers).written());

        struct stat after {};
        ASSERT_EQ(stat(other.c_str(), &after), 0);
        EXPECT_EQ(ReadFile(path), "new\r\n");
        EXPECT_EQ(ReadFile(other), "new\r\n");
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, readers == Readers::OwnerOnly ? 0600u : 0644u);
        EXPECT_EQ(FilesIn(directory.path()), (std::vector<std::string>{"link.rsp", "other name.rsp", "target.rsp"}));
    }
    TemporaryDirectory directory;
    const std::string path = directory.file("target.rsp");
    std::ofstream(path, std::ios::binary) << "old\r\n";
    const OutputResult changed = RewriteInPlace(path, kWriteNew, Readers::AsUsual, [](const std::string&) { return false; });
    ASSERT_TRUE(changed.failure);
    EXPECT_EQ(changed.failure->reason, OutputFailure::Reason::ChangedMeanwhile);
    EXPECT_EQ(ReadFile(path), "old\r\n");
    ASSERT_EQ(mkfifo(directory.file("fifo").c_str(), 0600), 0);
    const OutputResult fifo = RewriteInPlace(directory.file("fifo"), kWriteNew);
    ASSERT_TRUE(fifo.failure);
    EXPECT_EQ(fifo.failure->reason, OutputFailure::Reason::NotAFile);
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
    const OutputResult result = WriteOutputFile(path, ExistingFile::Replace, failing);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->error, ENOSPC);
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
        const bool made = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
        if (fd >= 0 && made && fstat(fd, &status) == 0)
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
            EXPECT_TRUE(WriteOutputFile(path, ExistingFile::Replace, kWriteNew, c.readers, calls).written()) << c.name;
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
    const OutputResult replaced = WriteOutputFile(path, ExistingFile::Replace, kWriteNew);
    EXPECT_TRUE(replaced.written());
    EXPECT_EQ(replaced.folderNotSynced, 0);
    EXPECT_EQ(ReadFile(path), "new\r\n");
    EXPECT_EQ(FilesIn(directory.path()), std::vector<std::string>{"target.rsp"});
    const OutputResult kept = WriteOutputFile(path, ExistingFile::Keep, kWriteNew);
    ASSERT_TRUE(kept.failure);
    EXPECT_EQ(kept.failure->reason, OutputFailure::Reason::Exists);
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
        const std::optional<OutputFailure> failure = WriteOutputFile(path, existing, kWriteNew).failure;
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
