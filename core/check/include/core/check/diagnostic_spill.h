// Diagnostics held in their order while a file is read, so that the checks at the end of the file
// can be merged in before any is reported: the first few thousand in memory, the rest on an
// unnamed temporary file, so that memory stays the same however many a file has.
#pragma once

#include "core/read/check_rules.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Diagnostic {
    std::size_t line;     // from 1
    std::size_t column;   // from 1, in bytes
    Severity severity;
    CheckRule rule;
    std::string keyword;  // the keyword of the line at fault; empty when none
    std::string message;  // in UTF-8
    std::string source;   // the line at fault, bytes of the code page, when lines are kept and
                          // the problem lies within one
    std::string suggestion;  // what the misspelt word at `column` was most likely meant to be (a
                             // keyword, edition, component or value word), bytes of the code
                             // page; empty when nothing is near enough
};

class DiagnosticSpill {
public:
    // How many are held in memory before the rest go to a temporary file.
    static constexpr std::size_t kHeldInMemory = 4096;

    void add(Diagnostic diagnostic);
    std::size_t size() const { return count_; }

    // Hands every diagnostic added back to `take`, in the order added. Once.
    void replay(const std::function<void(const Diagnostic&)>& take);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    // Writes the records gathered to the file; those it cannot are held in memory instead.
    void writeBatch();

    std::vector<Diagnostic> held_;             // the first kHeldInMemory, then any the file could not take
    std::unique_ptr<std::FILE, Closer> file_;  // the rest, once there are more than held
    std::string batch_;                        // records not yet written to the file
    bool fileFailed_ = false;                  // the file could not be made or written: the rest held
    std::size_t count_ = 0;
};
