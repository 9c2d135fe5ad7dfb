/*
 * Makes a uniquely named directory for a test and removes it afterwards, and reads files and
 * folder listings for tests to compare.
 */
#include "temporary_directory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <stdlib.h>

TemporaryDirectory::TemporaryDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qv7resp-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern is then the real path;
    // an empty path marks a failure and makes the destructor remove nothing.
    path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    if (!path_.empty()) {
        // Files a test made read-only must not keep the directory from going.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so callers can compare lists only once sorted.
    std::sort(names.begin(), names.end());
    return names;
}
