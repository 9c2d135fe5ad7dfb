#include "response_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool IsResponseFileName(const char* name)
{
    const std::size_t length = std::strlen(name);
    return length > 4 && strcasecmp(name + length - 4, ".rsp") == 0;
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

// Adds what lies below `folder` to `found`. The folder named on the command line may be a link;
// one met below it, which was no folder when it was looked at, is not followed.
void CollectBelow(const std::string& folder, std::vector<NamedFile>& found, bool named = false)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (named ? 0 : O_NOFOLLOW));
    std::unique_ptr<DIR, DirectoryCloser> directory(fd >= 0 ? fdopendir(fd) : nullptr);
    if (!directory) {
        found.push_back({folder, std::strerror(errno)});
        return;
    }
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    errno = 0;
    while (const dirent* entry = readdir(directory.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat status {};
        if (fstatat(dirfd(directory.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A hidden folder (.git, an editor's or a tool's) is passed over, as linters pass it over;
        // only one named on the command line is looked into.
        if (S_ISDIR(status.st_mode) && entry->d_name[0] != '.')
            CollectBelow(prefix + entry->d_name, found);
        else if (S_ISREG(status.st_mode) && IsResponseFileName(entry->d_name))
            found.push_back({prefix + entry->d_name, std::nullopt});
    }
}

}  // namespace

std::vector<NamedFile> FilesNamedBy(const std::string& argument)
{
    struct stat status {};
    if (argument == "-" || stat(argument.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {{argument, std::nullopt}};
    std::vector<NamedFile> found;
    CollectBelow(argument, found, true);
    std::sort(found.begin(), found.end(), [](const NamedFile& a, const NamedFile& b) { return a.path < b.path; });
    return found;
}
