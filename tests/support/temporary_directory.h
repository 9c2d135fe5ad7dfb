// A directory of its own for one test, removed with everything in it when the test ends.
#pragma once

#include <string>
#include <vector>

class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The whole content of a file, or an empty string when it cannot be read.
std::string ReadFile(const std::string& path);

// The names of the files in `folder`, sorted.
std::vector<std::string> FilesIn(const std::string& folder);
