// The README's examples, as a reader would type them: every "$ COMMAND" line of its indented
// blocks runs in bash against the files in examples/, and what it prints, standard error
// included, must be the lines the README shows after it.
#include "child_process.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Example {
    std::size_t line;  // of the README, from 1
    std::string command;
    std::string output;
};

std::vector<Example> ExamplesOf(const std::string& readme)
{
    std::vector<Example> examples;
    std::istringstream lines(readme);
    std::size_t number = 0;
    bool inExample = false;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.rfind("    $ ", 0) == 0) {
            examples.push_back({number, line.substr(6), ""});
            inExample = true;
        } else if (inExample && line.rfind("    ", 0) == 0) {
            examples.back().output += line.substr(4) + "\n";
        } else {
            inExample = false;
        }
    }
    return examples;
}

TEST(Readme, ExamplesPrintWhatTheReadmeShows)
{
    std::ifstream file(std::string(QV7RESP_SOURCE_DIR) + "/README.md");
    const std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::vector<Example> examples = ExamplesOf(readme);
    ASSERT_GE(examples.size(), 5u) << "the README's examples were not found";

    // The tools as the README names them, the examples where it finds them, and a folder of its
    // own for what the examples write.
    TemporaryDirectory directory;
    const std::string bin = directory.file("bin");
    ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
    ASSERT_EQ(symlink(QV7RESP_CHECK, (bin + "/qv7resp-check").c_str()), 0);
    ASSERT_EQ(symlink(QV7RESP_MAKE, (bin + "/qv7resp-make").c_str()), 0);
    ASSERT_EQ(symlink((std::string(QV7RESP_SOURCE_DIR) + "/examples").c_str(), directory.file("examples").c_str()), 0);

    for (const Example& example : examples) {
        ChildOptions options;
        options.set = {{"PATH", bin + ":/usr/bin:/bin"}, {"LC_ALL", "C.UTF-8"}};
        const ChildResult result = RunChild({"/bin/bash", "-c", "cd '" + directory.path() + "' && { " + example.command + "; } 2>&1"}, options);
        // Response files end their lines with CR LF; the README cannot show the CR.
        std::string output = result.standardOutput;
        for (std::size_t at; (at = output.find("\r\n")) != std::string::npos;)
            output.erase(at, 1);
        EXPECT_EQ(output, example.output) << "README.md:" << example.line << ": $ " << example.command;
    }
}

}  // namespace
