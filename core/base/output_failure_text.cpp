#include "core/base/output_failure_text.h"

#include <cstring>

std::string DescribeOutputFailure(const OutputFailure& failure)
{
    using Reason = OutputFailure::Reason;
    switch (failure.reason) {
    case Reason::System: return std::strerror(failure.error);
    case Reason::Exists: return "the file exists, and is kept";
    case Reason::PlantedLink: return "a link in a folder others may write to, owned by someone else; not followed";
    case Reason::FifoWithoutReader: return "a FIFO that no program is reading";
    case Reason::NotAFile: return "neither a regular file, a device nor a FIFO";
    }
    return std::strerror(failure.error);
}
