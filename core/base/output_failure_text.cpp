/*
 * Turns the outcome of a write into a phrase without file name or final full stop, to follow the
 * caller's own prefix.
 */
#include "core/base/output_failure_text.h"

#include <cstring>

std::string DescribeOutputFailure(const OutputFailure& failure)
{
    using Reason = OutputFailure::Reason;
    switch (failure.reason) {
    // The returned string copies strerror's text, which a later call may overwrite.
    case Reason::System: return std::strerror(failure.error);
    case Reason::Exists: return "the file exists, and is kept";
    case Reason::PlantedLink: return "a link in a folder others may write to, owned by someone else; not followed";
    case Reason::FifoWithoutReader: return "a FIFO that no program is reading";
    case Reason::NotAFile: return "neither a regular file, a device nor a FIFO";
    case Reason::ChangedMeanwhile: return "another program changed the file while it was being saved; it is kept";
    }
    // Reached only by a value outside the enumerators, as every case returns.
    return std::strerror(failure.error);
}

std::string DescribeFolderNotSynced(int error)
{
    // Starts as a std::string, since + cannot join two character pointers.
    return std::string("saved whole, but its folder could not be synced (") + std::strerror(error) +
           "): a crash of the system before the folder is written may still lose the file's name";
}
