#include "save_trace.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>

std::vector<std::string> SaveTracer(const std::string& log)
{
    return {"/usr/bin/strace", "-f", "-qq", "-y", "-o", log,
            "-e", "trace=write,writev,pwrite64,fsync,fdatasync,rename,renameat,renameat2,link,linkat"};
}

const std::vector<std::string>& DurableSaveSteps()
{
    static const std::vector<std::string> steps = {"write", "fsync", "put in place", "fsync folder"};
    return steps;
}

SaveTrace ReadSaveTrace(const std::string& log, const std::string& target)
{
    const std::string folder = target.substr(0, target.rfind('/'));
    // "PID name(args) = result"; a call that another thread interrupted comes in two lines.
    static const std::regex call(R"(^(\d+) +(\w+)\((.*)\) += (-?\d+).*$)");
    static const std::regex unfinished(R"(^(\d+) +(.*) <unfinished \.\.\.>$)");
    static const std::regex resumed(R"(^(\d+) +<\.\.\. \w+ resumed>(.*)$)");
    std::map<std::string, std::string> pending;  // by thread: the start of an unfinished call
    SaveTrace trace;
    bool synced = false;
    const auto step = [&](const std::string& name) {
        if (trace.steps.empty() || trace.steps.back() != name || name != "write")
            trace.steps.push_back(name);
    };
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, unfinished)) {
            pending[m[1]] = m[2];
            continue;
        }
        if (std::regex_match(line, m, resumed)) {
            // The matches point into the line, which is about to be replaced.
            const std::string thread = m[1];
            const std::string rest = m[2];
            line = thread + " " + pending[thread] + rest;
            pending.erase(thread);
        }
        if (!std::regex_match(line, m, call))
            continue;
        const std::string name = m[2];
        const std::string arguments = m[3];
        // The first argument is a descriptor of the temporary file, its path shown after it: a
        // name of the writer's pattern, or the folder's unnamed file ("<FOLDER/#INODE>(deleted)").
        const std::string first = arguments.substr(0, arguments.find(','));
        const bool firstIsTemporary = first.find("/.qv7resp-") != std::string::npos || first.find("<" + folder + "/#") != std::string::npos;
        if (m[4] == "-1")
            continue;
        if ((name == "write" || name == "writev" || name == "pwrite64") && firstIsTemporary) {
            if (!synced)
                trace.bytesBeforeSync += std::strtoull(m[4].str().c_str(), nullptr, 10);
            step("write");
        } else if ((name == "fsync" || name == "fdatasync") && firstIsTemporary) {
            synced = true;
            step("fsync");
        } else if ((name == "fsync" || name == "fdatasync") && arguments.find("<" + folder + ">") != std::string::npos) {
            step("fsync folder");
        } else if ((name.rfind("rename", 0) == 0 || name.rfind("link", 0) == 0) &&
                   (arguments.find("/.qv7resp-") != std::string::npos || arguments.find("\"/proc/self/fd/") != std::string::npos) &&
                   arguments.find("\"" + target + "\"") != std::string::npos) {
            // From a temporary file, by its name or its descriptor's, to the target.
            step("put in place");
        }
    }
    return trace;
}
