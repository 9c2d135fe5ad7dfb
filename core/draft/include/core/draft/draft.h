// A response file on its way from an earlier file and a command line to the writer: the choice
// and the filled-in values, each checked by the checker's rules.
#pragma once

#include "core/base/code_page_text.h"
#include "core/base/output_file.h"
#include "core/base/types.h"
#include "core/check/response_checker.h"
#include "core/choice/response_choice.h"

#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

// An assignment of an earlier file that the writer has no place for.
struct UnkeptLine {
    std::size_t line;     // in the earlier file, from 1
    std::string keyword;  // bytes of the code page
    std::string value;    // as written, trailing spaces cut off

    // "KEYWORD = VALUE" as messages show it: a secret hidden.
    std::string text() const;
};

// A comment of an earlier file that the writer does not write again: a person's own note, or a
// value commented out.
struct UnkeptComment {
    std::size_t line;  // in the earlier file, from 1
    std::string text;  // the line, bytes of the code page; a commented-out secret hidden
};

struct Draft {
    std::optional<ULONG> edition;           // row of ProductCatalog
    ULONG components = 0;                   // componentBit of each component chosen
    std::optional<std::string> directory;   // the FILE value in the code page; none: no FILE line
    bool cfgUpdate = true;
    bool saveBackup = false;
    std::map<std::size_t, std::string> values;  // by row of KeywordCatalog, in the code page
    std::map<std::size_t, std::size_t> valueLines;  // the earlier file's line of each value read
    ExceptionComments exceptions;               // the earlier file's exception comments, kept
    std::vector<UnkeptLine> unkept;             // the earlier file's assignments the writer has no
                                                // place for, as an exception let them pass the
                                                // check; a repeated one is kept here, its first
                                                // value in the draft
    std::vector<UnkeptComment> comments;        // the earlier file's comments the writer has no
                                                // place for
    bool compSeen = false;                      // the earlier file's first COMP, the edition's, read
};

// The draft's own MAXAGENTS, which bounds several ranges; the largest it may be when it has none.
std::int64_t MaxAgentsOf(const Draft& draft);

// Whether the earlier file's exception comments before the assignment of `keyword` silence `rule`
// there: the generator then lets what the checker lets pass.
bool Silences(const Draft& draft, std::string_view keyword, CheckRule rule);

// Writes the response file the draft states, through the writer the dialog uses, its exception
// comments included; with `hideSecrets`, secret values as kHiddenValue (for a preview a person
// reads). Answers whether every byte reached `stream`, the final flush included.
bool WriteDraft(const Draft& draft, std::FILE* stream, bool hideSecrets = false);

// Whether the draft gives a secret keyword (a password) a value.
bool HoldsSecret(const Draft& draft);

// Writes the draft's file to `path` through the safe writer; a file that holds a secret is made
// readable by its owner alone.
std::optional<OutputFailure> SaveDraft(const Draft& draft, const std::string& path, ExistingFile existing);

// The draft a new file starts from: no edition yet, the dialog's directory C:\ROZAVA, CFGUPDATE
// AUTO, SAVEBACKUP NO.
Draft DefaultDraft();

// An earlier response file, read back. `problems` holds the checker's diagnostics; when one is
// an error the draft is not `usable` as it stands (a generator refuses it; an editor shows it with
// its problems, to be mended).
struct ReadBack {
    Draft draft;
    std::vector<Diagnostic> problems;
    bool usable = false;
};

// Reads an earlier file in pieces of any size, as they are read, through the checker: the draft
// takes each assignment the checker parses, and is usable only when the checker finds no error.
class DraftReader {
public:
    // Reads until `problemLimit` problems are found; a file with more is refused (the generator),
    // or too broken to show (an editor, which reads further).
    explicit DraftReader(ULONG codePage, std::size_t problemLimit = kDraftProblemLimit);

    static constexpr std::size_t kDraftProblemLimit = 100;

    // Answers false once the file is known to be refused, when reading further is of no use.
    bool feed(const char* bytes, std::size_t size)
    {
        checker_.feed(bytes, size);
        return !checker_.stopped();
    }
    ReadBack finish();

private:
    Draft draft_;
    std::vector<UnkeptComment> unappliedExceptions_;  // read since the last assignment
    ResponseChecker checker_;
};

// Why a value, bytes of `codePage`, is refused for keyword row `row`: bytes a response file cannot
// hold, a space at either end, or a value out of range, measured against the draft's MAXAGENTS.
// Nothing when it is accepted. Whether the keyword applies to the edition is the caller's question.
std::optional<std::string> ValueRefusal(const Draft& draft, std::size_t row, const std::string& value,
                                        const CodePageText& codePage);
