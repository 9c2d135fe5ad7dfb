// The editor as a user meets it: the real program in a child process, on a display of its own.
#include "child_process.h"
#include "private_display.h"
#include "temporary_directory.h"

#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kExamples = std::string(QV7RESP_SOURCE_DIR) + "/examples/";

// Runs xdotool on `display`; true when it succeeded.
bool XDoTool(const PrivateDisplay& display, const std::string& arguments)
{
    const std::string command = "DISPLAY=" + display.name() + " xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// What xdotool prints on `display` for `arguments`.
std::string XDoToolOutput(const PrivateDisplay& display, const std::string& arguments)
{
    const std::string command = "DISPLAY=" + display.name() + " xdotool " + arguments + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        pclose(pipe);
    }
    return output;
}

// The program's options on `display`, with a runtime folder of its own in `directory`.
ChildOptions OnDisplay(const PrivateDisplay& display, const TemporaryDirectory& directory)
{
    const std::string runtime = directory.file("runtime");
    EXPECT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ChildOptions options;
    options.deadlineSeconds = 30;
    options.set = {{"DISPLAY", display.name()}, {"QT_QPA_PLATFORM", "xcb"}, {"XDG_RUNTIME_DIR", runtime}};
    options.unset = {"WAYLAND_DISPLAY"};
    return options;
}

// The program started with a file, a value typed and the file saved and closed by the keyboard
// alone: the file holds what the generator writes for the same value.
TEST(EditorProgram, OpensAFileAndSavesAValueTypedAtTheKeyboard)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("harbor.rsp");
    std::ofstream(path, std::ios::binary) << ReadFile(kExamples + "harbor.rsp");
    const std::string home = directory.file("home");
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.error();
    ChildOptions options = OnDisplay(display, directory);
    options.set.emplace_back("HOME", home);
    options.set.emplace_back("XDG_CONFIG_HOME", home + "/.config");
    bool driven = false;
    options.whileRunning = [&] {
        // The first keyword, ZARO_NODENAME, is the current cell when the window opens.
        driven = QTest::qWaitFor([&] { return display.showsWindow("harbor.rsp - qv7resp-edit"); }, 20000) &&
                 XDoTool(display, "search --sync --name 'harbor.rsp - qv7resp-edit' windowfocus --sync") &&
                 XDoTool(display, "type --delay 30 NODE1") && XDoTool(display, "key --delay 50 Return ctrl+s") &&
                 QTest::qWaitFor([&] { return display.showsWindow("harbor.rsp - qv7resp-edit"); }, 10000) &&
                 XDoTool(display, "key ctrl+q");
    };

    const ChildResult result = RunChild({QV7RESP_EDIT, "--code-page=437", path}, options);

    EXPECT_TRUE(driven) << "the window never took the keys\n" << result.standardError;
    EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.exitStatus << " " << result.signal << "\n" << result.standardError;
    const ChildResult made = RunChild({QV7RESP_MAKE, "--code-page=437", "--from", kExamples + "harbor.rsp", "-s", "ZARO_NODENAME=NODE1"}, {});
    ASSERT_EQ(made.exitStatus, 0) << made.standardError;
    EXPECT_EQ(ReadFile(path), made.standardOutput);
    EXPECT_EQ(rmdir(home.c_str()), 0) << "the editor left files in the user's home";
}

// Without a display, or when it goes away, one line says so and the status is 1: no abort.
TEST(EditorProgram, WithoutItsDisplayItSaysSoInOneLineAndExitsWithStatusOne)
{
    TemporaryDirectory directory;
    ChildOptions none;
    none.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    const ChildResult missing = RunChild({QV7RESP_EDIT, kExamples + "harbor.rsp"}, none);
    EXPECT_TRUE(missing.exited) << "ended by signal " << missing.signal;
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.standardError,
              "qv7resp-edit: no display to open (DISPLAY is not set); run it on a desktop, or under a virtual display: xvfb-run -a "
              "qv7resp-edit\n");

    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.error();
    ChildOptions options = OnDisplay(display, directory);
    bool shown = false;
    options.whileRunning = [&] {
        shown = QTest::qWaitFor([&] { return display.showsWindow("harbor.rsp - qv7resp-edit"); }, 20000);
        display.kill();
    };
    const ChildResult lost = RunChild({QV7RESP_EDIT, kExamples + "harbor.rsp"}, options);
    EXPECT_TRUE(shown) << lost.standardError;
    EXPECT_TRUE(lost.exited) << "ended by signal " << lost.signal;
    EXPECT_EQ(lost.exitStatus, 1);
    EXPECT_EQ(lost.standardError, "qv7resp-edit: the display went away\n");
}

// A signal that ends the program (a logout, a kill, a closed terminal) while changes are not saved
// and a box asks something: the changes are kept in a recovery copy beside the file, its owner's
// alone, and the file is as it was.
TEST(EditorProgram, ASignalWithABoxOpenKeepsTheChangesInARecoveryCopy)
{
    struct BoxCase {
        const char* name;
        const char* keys;   // that open the box
        const char* title;  // of the box
    };
    const BoxCase cases[] = {
        {"the question of changes not saved", "ctrl+q", "Unsaved changes"},
        {"the Save As dialog", "ctrl+shift+s", "Save As"},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        const std::string path = directory.file("harbor.rsp");
        const std::string harbor = ReadFile(kExamples + "harbor.rsp");
        std::ofstream(path, std::ios::binary) << harbor;
        PrivateDisplay display;
        ASSERT_FALSE(display.name().empty()) << display.error();
        ChildOptions options = OnDisplay(display, directory);
        bool boxShown = false;
        options.whileRunning = [&] {
            // The first keyword, ZARO_NODENAME, is the current cell when the window opens.
            boxShown = QTest::qWaitFor([&] { return display.showsWindow("harbor.rsp - qv7resp-edit"); }, 20000) &&
                       XDoTool(display, "search --sync --name 'harbor.rsp - qv7resp-edit' windowfocus --sync") &&
                       XDoTool(display, "type --delay 30 NODE1") && XDoTool(display, std::string("key --delay 50 Return ") + c.keys) &&
                       QTest::qWaitFor([&] { return display.showsWindow(c.title); }, 10000);
            const pid_t editor = std::atoi(XDoToolOutput(display, "search --name 'harbor.rsp' getwindowpid").c_str());
            if (boxShown && editor > 0)
                kill(editor, SIGTERM);
        };

        const ChildResult result = RunChild({QV7RESP_EDIT, "--code-page=437", path}, options);

        EXPECT_TRUE(boxShown) << result.standardError;
        EXPECT_EQ(result.signal, SIGTERM) << result.exitStatus << "\n" << result.standardError;
        EXPECT_EQ(ReadFile(path), harbor);
        const std::string copy = directory.file(".harbor.rsp.qv7resp-recovery");
        struct stat status {};
        ASSERT_EQ(stat(copy.c_str(), &status), 0) << "no recovery copy";
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_NE(ReadFile(copy).find("ZARO_NODENAME      = NODE1\r\n"), std::string::npos) << ReadFile(copy);
    }
}

// A file that cannot be opened, given on the command line as a file manager gives it, is said in
// the window, which opens on a new file: started from the desktop, no one reads standard error.
TEST(EditorProgram, AFileThatCannotBeOpenedIsSaidInTheWindow)
{
    TemporaryDirectory directory;
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.error();
    ChildOptions options = OnDisplay(display, directory);
    bool boxShown = false;
    bool windowLeft = false;
    options.whileRunning = [&] {
        boxShown = QTest::qWaitFor([&] { return display.showsWindow("\"Open\""); }, 20000);
        // The box answered, the new file's window is left, and closed.
        // (xdotool reports the key's release to a box already gone as a failure: its status says
        // nothing here.)
        if (boxShown)
            XDoTool(display, "search --sync --name '^Open$' windowfocus --sync key Return");
        windowLeft = boxShown && QTest::qWaitFor([&] { return !display.showsWindow("\"Open\""); }, 10000) &&
                     display.showsWindow("New file - qv7resp-edit");
        // (xdotool's --sync waits without end: only for a window seen to be there.)
        if (windowLeft)
            XDoTool(display, "search --sync --name 'New file - qv7resp-edit' windowfocus --sync key ctrl+q");
    };
    const ChildResult result = RunChild({QV7RESP_EDIT, "--code-page=437", directory.file("missing.rsp")}, options);
    EXPECT_TRUE(boxShown) << "no message box\n" << result.standardError;
    EXPECT_TRUE(windowLeft) << result.standardError;
    EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.exitStatus << " " << result.signal << "\n" << result.standardError;
}

// On an 800x600 screen the first window fits whole, with a file that shows both panes, and still
// when the bar of a change on disk shows: the window system is never asked for more than the
// screen (Qt would grow the window to what its layout needs), so every pane and the status bar
// are on it.
TEST(EditorProgram, TheFirstWindowFitsAnEightHundredBySixHundredScreen)
{
    TemporaryDirectory directory;
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.error();
    ASSERT_EQ(XDoToolOutput(display, "getdisplaygeometry"), "800 600\n");
    ChildOptions options = OnDisplay(display, directory);
    const std::string path = directory.file("harbor-mistakes.rsp");
    std::ofstream(path, std::ios::binary) << ReadFile(kExamples + "harbor-mistakes.rsp");
    std::vector<std::string> geometries;
    options.whileRunning = [&] {
        const std::string title = "harbor-mistakes.rsp - qv7resp-edit";
        if (!QTest::qWaitFor([&] { return display.showsWindow(title); }, 20000))
            return;
        QTest::qWait(500);  // the first layout settled
        geometries.push_back(XDoToolOutput(display, "search --name '" + title + "' getwindowgeometry --shell"));
        std::ofstream(path, std::ios::binary | std::ios::app) << "* changed by another program\r\n";
        QTest::qWait(1500);  // the bar shown, and the layout settled again
        geometries.push_back(XDoToolOutput(display, "search --name '" + title + "' getwindowgeometry --shell"));
        XDoTool(display, "search --sync --name '" + title + "' windowfocus --sync key ctrl+q");
    };
    const ChildResult result = RunChild({QV7RESP_EDIT, "--code-page=437", path}, options);
    ASSERT_EQ(geometries.size(), 2u) << "no window\n" << result.standardError;
    EXPECT_EQ(geometries[1], geometries[0]) << "the bar made the window grow past what the screen gave it";
    for (const std::string& geometry : geometries) {
        const auto value = [&](const std::string& name) {
            const std::size_t at = geometry.find(name + "=");
            return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
        };
        EXPECT_GE(value("X"), 0) << geometry;
        EXPECT_GE(value("Y"), 0) << geometry;
        EXPECT_LE(value("X") + value("WIDTH"), 800) << geometry;
        EXPECT_LE(value("Y") + value("HEIGHT"), 600) << geometry;
    }
    EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.standardError;
}

}  // namespace
