// Checks a filled-in response file against the catalogues the dialog writes it from.
#pragma once

#include "core/base/code_page_text.h"
#include "core/base/types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

enum class Severity { Warning, Error };

struct Diagnostic {
    std::size_t line;     // from 1
    std::size_t column;   // from 1, in bytes
    Severity severity;
    std::string keyword;  // the keyword of the line at fault; empty when none
    std::string message;  // in UTF-8
};

// The longest line a response file may have, line end not counted.
inline constexpr std::size_t kLongestLine = 4096;

// Takes a file's bytes in pieces of any size, as they are read, and answers every problem in
// line and column order once the file has ended. Holds one line at a time, never the file.
// Works in `codePage` alone: checkers in different code pages live side by side.
class ResponseChecker {
public:
    // Hears every line of the form KEYWORD = VALUE as it is read: the keyword, and the value as
    // written, trailing spaces included.
    using AssignmentListener = std::function<void(std::string_view keyword, std::string_view value)>;

    explicit ResponseChecker(ULONG codePage, AssignmentListener listener = {});

    // Stops the check once `limit` problems are found (0: never), as compilers stop after a limit
    // of errors, so that what is kept never grows with the file: later bytes are ignored, and
    // finish() answers those problems without the checks that need the whole file.
    void setProblemLimit(std::size_t limit) { problemLimit_ = limit; }
    bool stopped() const { return stopped_; }

    void feed(const char* bytes, std::size_t size);
    std::vector<Diagnostic> finish();

private:
    struct KeywordUse {
        std::size_t line;
        std::size_t column;        // of the value
        std::size_t entry;         // row of KeywordCatalog
        std::string value;         // kept only for the ranges that end at MAXAGENTS
    };

    void endLine(bool lineFeed);
    void checkLine(std::string_view line);
    bool checkBytes(std::string_view line);
    void checkAssignment(std::string_view keyword, std::string_view value, std::size_t valueColumn);
    void checkFile(std::string_view value, std::size_t column);
    void checkComp(std::string_view value, std::size_t column);
    void checkOption(std::size_t option, std::string_view value, std::size_t column);
    void checkKeyword(std::string_view keyword, std::string_view value, std::size_t valueColumn);
    void finishHeader();
    void finishKeywords();
    std::string quoted(std::string_view bytes) const;
    void report(std::size_t column, Severity severity, std::string_view keyword, std::string message);

    CodePageText codePage_;
    AssignmentListener listener_;
    std::size_t problemLimit_ = 0;
    bool stopped_ = false;
    std::string line_;
    std::size_t lineNumber_ = 1;
    bool overlong_ = false;
    bool pendingCarriageReturn_ = false;
    std::optional<std::size_t> firstBareLineFeed_;
    std::vector<Diagnostic> diagnostics_;

    std::optional<std::string> firstLineEdition_;  // the edition the first line's comment names
    std::optional<std::size_t> edition_;           // row of ProductCatalog named by the first COMP
    bool compSeen_ = false;
    std::vector<std::size_t> componentLines_;      // by row of ComponentCatalog; 0: not listed
    std::optional<std::size_t> fileLine_;
    std::size_t optionLines_[3] = {0, 0, 0};       // OVERWRITE, CFGUPDATE, SAVEBACKUP
    std::vector<std::size_t> keywordLines_;        // by row of KeywordCatalog; 0: not given
    std::vector<KeywordUse> keywordUses_;
    std::optional<std::int64_t> maxAgents_;
};
