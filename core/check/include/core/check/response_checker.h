// Checks a filled-in response file against the catalogues the dialog writes it from.
#pragma once

#include "core/base/code_page_text.h"
#include "core/base/types.h"
#include "core/check/check_rules.h"
#include "core/check/exception_comment.h"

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
    CheckRule rule;
    std::string keyword;  // the keyword of the line at fault; empty when none
    std::string message;  // in UTF-8
    std::string source;   // the line at fault, bytes of the code page, when lines are kept and
                          // the problem lies within one
};


// The longest line a response file may have, line end not counted.
inline constexpr std::size_t kLongestLine = 4096;

// Takes a file's bytes in pieces of any size, as they are read, and answers every problem in
// line and column order once the file has ended. Holds one line at a time, never the file.
// Works in `codePage` alone: checkers in different code pages live side by side.
class ResponseChecker {
public:
    // Hears every line of the form KEYWORD = VALUE as it is read: the keyword, the value as
    // written (trailing spaces included), and the exception comments that stand before it.
    using AssignmentListener =
        std::function<void(std::string_view keyword, std::string_view value, const std::vector<std::string>& exceptions)>;

    explicit ResponseChecker(ULONG codePage, AssignmentListener listener = {});

    // Hears every comment line as it is read, '*' and all.
    using CommentListener = std::function<void(std::string_view line)>;
    void setCommentListener(CommentListener listener) { commentListener_ = std::move(listener); }

    // Stops the check once `limit` problems are found (0: never), as compilers stop after a limit
    // of errors, so that what is kept never grows with the file: later bytes are ignored, and
    // finish() answers those problems without the checks that need the whole file.
    void setProblemLimit(std::size_t limit) { problemLimit_ = limit; }
    bool stopped() const { return stopped_; }

    // Keeps in each problem the line it lies in, for output that shows it.
    void setKeepSourceLines(bool keep) { keepSourceLines_ = keep; }

    // With `honour` false (true unless set), exception comments are plain comments: every
    // problem is reported.
    void setHonourExceptions(bool honour) { honourExceptions_ = honour; }

    // Tells the checker that group or others may read the file, which a secret value must not
    // be in.
    void setReadableByOthers(bool readable) { readableByOthers_ = readable; }

    void feed(const char* bytes, std::size_t size);
    std::vector<Diagnostic> finish();

    // The number of the line being read (from 1): while the listener hears an assignment, its line.
    std::size_t lineNumber() const { return lineNumber_; }

private:
    struct KeywordUse {
        std::size_t line;
        std::size_t column;              // of the value
        std::size_t entry;               // row of KeywordCatalog
        std::string value;               // kept only for the ranges that end at MAXAGENTS
        std::vector<CheckRule> excepted;  // the rules its exception comments silence
        std::string source;               // the line, when lines are kept
    };

    // Exception comments read and not yet applied to an assignment line.
    struct PendingExceptions {
        std::size_t firstLine = 0;
        std::vector<CheckRule> rules;
        std::vector<std::string> comments;
    };

    void endLine(bool lineFeed);
    void checkLine(std::string_view line);
    void readComment(std::string_view line);
    // Applies the exception comments read so far to the line being checked; answers them.
    std::vector<std::string> takePendingExceptions();
    void takeException(const ExceptionComment& exception);
    bool checkBytes(std::string_view line);
    void checkAssignment(std::string_view keyword, std::string_view value, std::size_t valueColumn);
    void checkFile(std::string_view value, std::size_t column);
    void checkComp(std::string_view value, std::size_t column);
    void checkOption(std::size_t option, std::string_view value, std::size_t column);
    void checkKeyword(std::string_view keyword, std::string_view value, std::size_t valueColumn);
    void finishHeader();
    void finishKeywords();
    std::string quoted(std::string_view bytes) const;
    void report(std::size_t column, Severity severity, CheckRule rule, std::string_view keyword, std::string message);

    CodePageText codePage_;
    AssignmentListener listener_;
    CommentListener commentListener_;
    std::size_t problemLimit_ = 0;
    bool stopped_ = false;
    bool keepSourceLines_ = false;
    bool honourExceptions_ = true;
    bool readableByOthers_ = false;
    std::string_view source_;               // the line being checked, when it is kept
    std::string hiddenSource_;              // that line with a secret value hidden
    PendingExceptions pending_;
    std::vector<CheckRule> excepted_;       // silenced on the line being checked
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
