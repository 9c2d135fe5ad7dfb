// A response file that does not reach the disk whole is reported once, whichever write fails.
#include "qv7resp/response_writer.h"

#include "choice_dialog.h"
#include "qv7resp/globals.h"
#include "modal_answers.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/resource.h>

namespace {

// Lowers the process's file-size limit for one test. The window system, started for the suite as
// for the program, makes writes past it fail with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

// A stream that takes `capacity` bytes and then refuses every write. It remembers the first
// refused bytes and whether anything else was offered after them: the C library may offer the
// same bytes again, but a writer that goes on offers new ones.
struct RefusingSink {
    std::size_t capacity;
    std::size_t taken = 0;
    std::string firstRefused;
    bool offeredMoreAfterRefusal = false;

    static ssize_t Write(void* cookie, const char* data, size_t size)
    {
        auto* sink = static_cast<RefusingSink*>(cookie);
        if (sink->taken + size <= sink->capacity && sink->firstRefused.empty()) {
            sink->taken += size;
            return static_cast<ssize_t>(size);
        }
        const std::string offered(data, size);
        if (sink->firstRefused.empty())
            sink->firstRefused = offered;
        else if (sink->firstRefused.find(offered) == std::string::npos)
            sink->offeredMoreAfterRefusal = true;
        return -1;
    }

    FILE* open()
    {
        cookie_io_functions_t functions = {nullptr, &RefusingSink::Write, nullptr, nullptr};
        FILE* stream = fopencookie(this, "w", functions);
        std::setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
        return stream;
    }
};

class WriteFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.chooseEdition("OXM QV7 for Korvo - Harbor"));
        dialog.selectAllComponents();
        dialog.setDirectory("C:\\ROZAVA");
    }

    void setSavePath(const std::string& path) { std::snprintf(g_savePath, sizeof g_savePath, "%s", path.c_str()); }

    void expectOneSaveErrorFor(const std::string& path)
    {
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "QVR0002E: Error saving file " + path + ". Try a different name.");
        EXPECT_EQ(g_savePath[0], '\0');
    }

    TemporaryDirectory directory;
    ChoiceDialog dialog;
    MessageBoxAnswerer boxes;
};

TEST_F(WriteFailureTest, AFullDeviceIsReportedWhenTheBufferIsFlushed)
{
    setSavePath("/dev/full");
    FILE* stream = std::fopen(g_savePath, "w");
    ASSERT_NE(stream, nullptr);

    WriteResponseFile(dialog.hwnd(), stream);
    std::fclose(stream);

    expectOneSaveErrorFor("/dev/full");
}

TEST_F(WriteFailureTest, AFileSizeLimitIsReportedWhereverTheWriteMeetsIt)
{
    // Line buffering meets the limit inside the keyword section; full buffering only at the flush.
    const int bufferings[] = {_IOLBF, _IOFBF};
    for (const int buffering : bufferings) {
        const std::string path = directory.file("limited-" + std::to_string(buffering) + ".rsp");
        setSavePath(path);
        const std::size_t before = boxes.shown().size();
        {
            const FileSizeLimit limit(600);
            FILE* stream = std::fopen(g_savePath, "w");
            ASSERT_NE(stream, nullptr);
            std::setvbuf(stream, nullptr, buffering, BUFSIZ);
            WriteResponseFile(dialog.hwnd(), stream);
            std::fclose(stream);
        }
        ASSERT_EQ(boxes.shown().size(), before + 1) << "buffering " << buffering;
        EXPECT_EQ(boxes.shown().back().text, "QVR0002E: Error saving file " + path + ". Try a different name.");
        EXPECT_EQ(g_savePath[0], '\0');
        EXPECT_EQ(ReadFile(path).size(), 600u);
    }
}

TEST_F(WriteFailureTest, AFailedLineEndsTheFile)
{
    struct RefusalCase {
        const char* name;
        std::size_t capacity;       // bytes the stream takes before it refuses
        std::string firstRefused;   // the line the writer met the refusal with; "*" for any keyword line
    };
    const RefusalCase cases[] = {
        {"in the header", 60, "FILE              = C:\\ROZAVA\r\n"},
        {"in the keyword section, the header fitting in 1000 bytes", 1000, "*"},
    };
    for (const RefusalCase& c : cases) {
        setSavePath("/srv/responses/harbor.rsp");
        const std::size_t before = boxes.shown().size();
        RefusingSink sink{c.capacity, 0, {}, false};
        FILE* stream = sink.open();

        WriteResponseFile(dialog.hwnd(), stream);
        std::fclose(stream);

        ASSERT_EQ(boxes.shown().size(), before + 1) << c.name;
        EXPECT_EQ(boxes.shown().back().text, "QVR0002E: Error saving file /srv/responses/harbor.rsp. Try a different name.") << c.name;
        EXPECT_EQ(g_savePath[0], '\0') << c.name;
        if (c.firstRefused == "*")
            EXPECT_EQ(sink.firstRefused.substr(0, 1), "*") << c.name;
        else
            EXPECT_EQ(sink.firstRefused, c.firstRefused) << c.name;
        EXPECT_FALSE(sink.offeredMoreAfterRefusal) << "the writer went on after a failed line " << c.name;
    }
}

}  // namespace
