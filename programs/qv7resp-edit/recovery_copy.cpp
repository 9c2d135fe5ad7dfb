#include "qv7resp_edit/recovery_copy.h"

#include "core/base/files.h"
#include "core/base/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kSuffix = ".qv7resp-recovery";

// A regular file of this user's with no other name, as a recovery copy must be.
bool IsOurs(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink == 1;
}

// Writes `bytes` to `copy` as a private file of ours: a new one where nothing is (and nothing
// that appears meanwhile is written into), or over a copy of ours.
bool WriteOurs(const std::string& copy, const std::string& bytes)
{
    struct stat status {};
    ExistingFile existing = ExistingFile::Keep;
    if (lstat(copy.c_str(), &status) == 0) {
        if (!IsOurs(status))
            return false;
        existing = ExistingFile::Replace;
    } else if (errno != ENOENT) {
        return false;
    }
    const auto write = [&](std::FILE* stream) { return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size(); };
    return WriteOutputFile(copy, existing, write, Readers::OwnerOnly).written();
}

// $XDG_STATE_HOME, else ~/.local/state; empty when neither is an absolute path.
std::string StateHome()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
        return state;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state";
    return {};
}

// The editor's folder in it, made (mode 0700, each folder on the way as mkdir -p makes it) when
// `make` says so; empty when it is not there, or is no folder of ours.
std::string StateFolder(bool make)
{
    const std::string home = StateHome();
    if (home.empty())
        return {};
    const std::string folder = home + "/qv7resp-edit";
    for (std::size_t slash = folder.find('/', 1); make; slash = folder.find('/', slash + 1)) {
        mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid())
        return {};
    return folder;
}

std::optional<RecoveryCopy> CopyAt(const std::string& copy)
{
    struct stat status {};
    // Another user's file, or a link, at that name is none of ours to offer.
    if (copy.empty() || lstat(copy.c_str(), &status) != 0 || !IsOurs(status))
        return std::nullopt;
    return RecoveryCopy{copy, status.st_mtime};
}

// The file's whole path as one name: '%' and '/' escaped as in a URL.
std::string NamedByPath(const std::string& path)
{
    std::string absolute = path;
    if (path.empty() || path.front() != '/') {
        std::unique_ptr<char, decltype(&std::free)> here(getcwd(nullptr, 0), &std::free);
        absolute = here != nullptr ? std::string(here.get()) + "/" + path : path;
    }
    std::string name;
    for (const char c : absolute)
        name += c == '%' ? std::string("%25") : c == '/' ? std::string("%2F") : std::string(1, c);
    return name + kSuffix;
}

}  // namespace

std::string RecoveryCopyPath(const std::string& path)
{
    const std::string folder = FolderOf(path);
    return (folder == "/" ? "" : folder) + "/." + path.substr(path.rfind('/') + 1) + kSuffix;
}

std::string RecoveryCopyInStateFolder(const std::string& path)
{
    const std::string folder = StateFolder(true);
    return folder.empty() ? std::string() : folder + "/" + NamedByPath(path);
}

std::optional<std::string> WriteRecoveryCopy(const EditDocument& document)
{
    if (!document.modified() || document.path().empty())
        return std::nullopt;
    const std::string bytes = document.bytes();
    for (const std::string& copy : {RecoveryCopyPath(document.path()), RecoveryCopyInStateFolder(document.path())}) {
        if (!copy.empty() && WriteOurs(copy, bytes))
            return copy;
    }
    return std::nullopt;
}

std::optional<RecoveryCopy> FindRecoveryCopy(const std::string& path)
{
    if (std::optional<RecoveryCopy> beside = CopyAt(RecoveryCopyPath(path)))
        return beside;
    // Only a state folder already there is looked into: a look makes none.
    const std::string folder = StateFolder(false);
    return folder.empty() ? std::nullopt : CopyAt(folder + "/" + NamedByPath(path));
}

std::optional<RecoveryCopy> FindBytesKeptAside(const std::string& path)
{
    return CopyAt(KeptAsidePath(path));
}
