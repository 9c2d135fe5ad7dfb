// The files a command-line argument names: a file as it is, or every response file in a folder and
// the folders below it, as linters take a folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct NamedFile {
    std::string path;
    std::optional<std::string> unreadable;  // why a folder on the way could not be read
};

// `argument` itself ("-" included) unless it names a folder; for a folder, every file below it
// whose name ends in ".rsp" (in any case), in byte order of their paths, hidden folders below it
// (".git") passed over. Links met below it are not followed, so that a link cannot lead the check
// out of the folder or round in a circle. Nothing for a folder with no response file in it.
std::vector<NamedFile> FilesNamedBy(const std::string& argument);
