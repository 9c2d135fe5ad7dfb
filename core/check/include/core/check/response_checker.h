// Checks a filled-in response file against the catalogues the dialog writes it from.
#pragma once

#include "core/base/code_page_text.h"
#include "core/base/types.h"
#include "core/check/diagnostic_spill.h"
#include "core/read/check_rules.h"
#include "core/read/response_header.h"
#include "core/read/response_line.h"
#include "core/read/response_reader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Takes a file's lines in order, typed by the reader, and answers every problem in line and
// column order once the file has ended. Keeps what the checks at the end need, never the file.
// Works in `codePage` alone: checkers in different code pages live side by side.
class ResponseChecker {
public:
    explicit ResponseChecker(ULONG codePage);
    ResponseChecker(const ResponseChecker&) = delete;
    ResponseChecker& operator=(const ResponseChecker&) = delete;

    // Stops the check once `limit` problems are found (0: never), as compilers stop after a limit
    // of errors, so that what is kept never grows with the file: later lines are ignored, and
    // finish() answers those problems, then one of too-many-problems with the message
    // `whenStopped`, without the checks that need the whole file.
    void setProblemLimit(std::size_t limit, std::string whenStopped);
    bool stopped() const { return stopped_; }

    // Keeps in each problem the line it lies in, for output that shows it.
    void setKeepSourceLines(bool keep) { keepSourceLines_ = keep; }

    // With `honour` false (true unless set), exception comments are plain comments: every
    // problem is reported.
    void setHonourExceptions(bool honour) { honourExceptions_ = honour; }

    // Turns rules off, or gives them a severity of their own, for every later problem.
    void setRuleLevels(const RuleLevels& levels) { levels_ = levels; }

    // The first value of each keyword of `rows` (rows of KeywordCatalog) the file gives, kept for
    // a check across files, which the caller makes once every file is read.
    struct WatchedValue {
        std::size_t row;
        std::string value;   // trailing spaces cut off
        std::size_t line;
        std::size_t column;  // of the value
        bool excepted;       // an exception before it silences duplicate-value
        std::string source;  // the line, when lines are kept
    };
    void watchValues(std::vector<std::size_t> rows) { watched_ = std::move(rows); }

    // Keywords (rows of KeywordCatalog) a site requires: each one the file's edition has must be
    // given a value, or the end of the file reports missing-required.
    void requireKeywords(std::vector<std::size_t> rows) { required_ = std::move(rows); }

    // The editions (rows of ProductCatalog) a site allows; none: every one.
    void allowEditions(std::vector<ULONG> rows) { allowedEditions_ = std::move(rows); }

    // A range a site narrows a whole-number keyword (row of KeywordCatalog) to.
    struct SiteLimit {
        std::size_t row;
        std::int64_t low;
        std::int64_t high;
    };
    void limitValues(std::vector<SiteLimit> limits) { limits_ = std::move(limits); }
    const std::vector<WatchedValue>& watchedValues() const { return watchedValues_; }

    // Tells the checker that group or others may read the file, which a secret value must not
    // be in.
    void setReadableByOthers(bool readable) { readableByOthers_ = readable; }

    // The file's bytes, in pieces of any size, read through a reader of the checker's own.
    void feed(const char* bytes, std::size_t size) { reader_.feed(bytes, size); }
    // Or its lines, from a reader shared with another consumer, in order. Answers the problems
    // found in the line as it is read (those that need the whole file come with finish()), valid
    // until the next call.
    std::span<const Diagnostic> check(const ResponseLine& line);

    // Hands every problem to `take`, in line and column order, once the file has ended. However
    // many there are, memory does not grow with them: those found while reading wait on a
    // temporary file past the first few thousand.
    using DiagnosticSink = std::function<void(const Diagnostic&)>;
    void finish(const DiagnosticSink& take);
    // Or answers them all at once, for a file whose problems are known to be few (a limit set).
    std::vector<Diagnostic> finish();

    const CodePageText& codePage() const { return codePage_; }

private:
    // Where a problem lies: its line, the rules silenced there, the line as reports show it.
    struct Place {
        std::size_t line;
        const std::vector<CheckRule>& excepted;
        std::string_view source;
    };

    struct KeywordUse {
        std::size_t line;
        std::size_t column;               // of the value
        std::size_t entry;                // row of KeywordCatalog
        std::string value;                // kept only for the ranges that end at MAXAGENTS
        std::vector<CheckRule> excepted;  // the rules its exception comments silence
        std::string source;               // the line, when lines are kept
    };

    void keepLineProblems();
    void takeException(const ResponseLine& line);
    void checkAssignment(const ResponseLine& line, const Place& place);
    void warnOfSecret(const ResponseLine& line, const Place& place);
    void checkHeaderWord(HeaderWord word, const ResponseLine& line, const Place& place);
    void checkKeyword(const ResponseLine& line, const Place& place);
    // A value of a range that ends at MAXAGENTS, against the file's MAXAGENTS as known now.
    void checkMeasuredRange(const Place& place, std::size_t column, std::size_t row, std::string_view value);
    void finishHeader();
    void finishKeywords();
    std::string quoted(std::string_view bytes) const;
    // Reports a problem of `rule` at `place`, unless an exception silences the rule there; as the
    // rule's severity unless `severity` says otherwise; with what the word at `column` was meant
    // to be, when that is known.
    void report(const Place& place, std::size_t column, CheckRule rule, std::string_view keyword, std::string message,
                std::optional<Severity> severity = std::nullopt, std::optional<std::string> suggestion = std::nullopt);

    CodePageText codePage_;
    ResponseReader reader_;
    std::size_t problemLimit_ = 0;
    std::string whenStopped_;
    bool stopped_ = false;
    bool keepSourceLines_ = false;
    bool honourExceptions_ = true;
    bool readableByOthers_ = false;
    RuleLevels levels_;
    std::size_t reported_ = 0;                // problems found so far
    std::vector<Diagnostic> lineProblems_;    // those of the line being checked
    DiagnosticSpill readProblems_;            // those of the lines before, in order
    std::vector<Diagnostic> endProblems_;     // those the checks at the end of the file find
    bool atEnd_ = false;                      // the end of the file's checks are running

    std::size_t pendingFirstLine_ = 0;     // the first exception comment not yet applied; 0: none
    std::vector<CheckRule> pendingRules_;  // the rules those comments silence
    std::optional<std::size_t> firstBareLineFeed_;

    ResponseHeader header_;
    std::optional<ULONG> titleEdition_;            // the edition the first line's comment names
    std::vector<std::size_t> keywordLines_;        // by row of KeywordCatalog; 0: not given
    // Each keyword's first use, for the checks at the end of the file.
    std::vector<KeywordUse> keywordUses_;
    // What a misspelt keyword may have been meant to be, and the last unknown one's nearest.
    std::vector<std::string> assignableNames_;
    std::optional<std::string> lastUnknown_;
    std::optional<std::string> lastUnknownNearest_;
    std::optional<std::int64_t> maxAgents_;
    std::vector<std::size_t> watched_;
    std::vector<std::size_t> required_;
    std::vector<ULONG> allowedEditions_;
    std::vector<SiteLimit> limits_;
    std::vector<std::size_t> filled_;  // the rows given a value that is not empty
    std::vector<WatchedValue> watchedValues_;
};

// What the checker says of keyword row `row` in a file of edition row `edition`, which it does not
// apply to.
std::string WrongEditionMessage(std::size_t row, ULONG edition);

// What the checker says of a component named `quotedName` (quoted, in UTF-8) in a file of edition
// row `edition`, which has no such component.
std::string UnknownComponentMessage(std::string_view quotedName, ULONG edition);
