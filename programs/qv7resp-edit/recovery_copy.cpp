#include "qv7resp_edit/recovery_copy.h"

#include "core/base/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

std::string RecoveryCopyPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return (folder == "/" ? "" : folder) + "/." + name + ".qv7resp-recovery";
}

bool WriteRecoveryCopy(const EditDocument& document)
{
    if (!document.modified() || document.path().empty())
        return false;
    const std::string bytes = document.bytes();
    const auto write = [&](std::FILE* stream) { return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size(); };
    return WriteOutputFile(RecoveryCopyPath(document.path()), ExistingFile::Replace, write, Readers::OwnerOnly).written();
}

std::optional<RecoveryCopy> FindRecoveryCopy(const std::string& path)
{
    const std::string copy = RecoveryCopyPath(path);
    struct stat status {};
    // Another user's file, or a link, at that name is none of ours to offer.
    if (lstat(copy.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid())
        return std::nullopt;
    return RecoveryCopy{copy, status.st_mtime};
}
