// A response file on its way from an earlier file and a command line to the writer: the choice
// and the filled-in values, each checked by the checker's rules.
#pragma once

#include "core/base/code_page_text.h"
#include "core/base/output_file.h"
#include "core/base/types.h"
#include "core/check/response_checker.h"
#include "core/choice/response_choice.h"
#include "core/read/response_header.h"
#include "core/read/response_reader.h"

#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A line of an earlier file that the writer has no place for: a line that is no assignment, an
// unknown keyword, edition or component, an assignment given again, an option word the writer
// does not write.
struct UnplacedLine {
    std::size_t line;                  // in the earlier file, from 1
    std::string text;                  // the line as it may be shown, bytes of the code page: a
                                       // secret hidden; a line too long to read, its start
    std::size_t length = 0;            // the line's bytes in the file
    std::string why;                   // in UTF-8
    std::optional<HeaderWord> header;  // an assignment of a header word
    bool namesEdition = false;         // the first COMP, which names no edition
    std::string keyword;               // an assignment's keyword, bytes of the code page; empty
                                       // for a line that is none
    std::string value;                 // and its value, trailing spaces cut off
    std::vector<KeptComment> comments;  // the comment lines right before it
};

// Why a component's COMP line has no place while the file names no edition.
inline constexpr const char* kNoEditionForComponents = "the first COMP names no edition, so no component is known";

struct Draft {
    std::optional<ULONG> edition;           // row of ProductCatalog
    ULONG components = 0;                   // componentBit of each component chosen
    std::optional<std::string> directory;   // the FILE value in the code page; none: no FILE line
    bool cfgUpdate = true;
    bool saveBackup = false;
    // Whether the file states each option, as the writer always does; one read without the line
    // leaves it to the installer, and the value above is the one the installer takes then.
    bool cfgUpdateStated = true;
    bool saveBackupStated = true;
    std::map<std::size_t, std::string> values;  // by row of KeywordCatalog, in the code page
    KeptComments comments;                  // the earlier file's comments, written where they stood
    std::map<std::size_t, std::string> placedLines;  // the earlier file's line of each assignment
                                                     // with a place, by line: its AssignmentKey
    std::map<std::size_t, std::size_t> rangeLines;   // the line of the earlier file's range comment
                                                     // of a keyword, the first, by row
};

// The draft's own MAXAGENTS, which bounds several ranges; the largest it may be when it has none.
std::int64_t MaxAgentsOf(const Draft& draft);

// Whether the earlier file's exception comments before the assignment of `keyword` silence `rule`
// there: the generator then lets what the checker lets pass.
bool Silences(const Draft& draft, std::string_view keyword, CheckRule rule);

// Writes the response file the draft states, through the writer the dialog uses, its comments
// included; with `hideSecrets`, secret values as kHiddenValue (for a preview a person reads).
// Answers whether every byte reached `stream`, the final flush included.
bool WriteDraft(const Draft& draft, std::FILE* stream, bool hideSecrets = false);

// The exception comments the writer leaves out for the draft as it stands, in the code page: those
// before an assignment it no longer writes (a directory, component or value dropped, a keyword of
// another edition), which would otherwise silence the next assignment instead.
std::vector<std::string> UnwrittenExceptions(const Draft& draft);

// Whether the draft gives a secret keyword (a password) a value.
bool HoldsSecret(const Draft& draft);

// The draft a new file starts from: no edition yet, the dialog's directory C:\ROZAVA, CFGUPDATE
// AUTO, SAVEBACKUP NO.
Draft DefaultDraft();

// An earlier response file, read back. `problems` holds the checker's diagnostics; when one is an
// error, or a line has no place, the draft is not `usable` as it stands (a generator refuses it;
// an editor shows it with its problems and its unplaced lines, to be mended).
struct ReadBack {
    Draft draft;
    std::vector<Diagnostic> problems;
    std::vector<UnplacedLine> unplaced;  // in the file's order
    bool complete = false;               // read to its end: the problem limit was not reached
    bool usable = false;
};

// Reads an earlier file in pieces of any size, as they are read: one reader types its lines, the
// checker checks each, and the draft takes each line its writer has a place for. Every other
// line is unplaced, and every comment is kept where it stood.
class DraftReader {
public:
    // Which comments the draft keeps: every one, for a writer that lays the file out again; or
    // only the exception comments, which the checks of values ask, for a tool that changes the
    // file's own lines and so keeps its comments where they stand.
    enum class Comments { All, ExceptionsOnly };

    // Reads until `problemLimit` problems are found (0: never), then stops with a problem that
    // says the file was not read to its end.
    DraftReader(ULONG codePage, std::size_t problemLimit, Comments comments = Comments::All);
    DraftReader(const DraftReader&) = delete;
    DraftReader& operator=(const DraftReader&) = delete;

    // Answers false once the file is known to be refused, when reading further is of no use.
    bool feed(const char* bytes, std::size_t size)
    {
        reader_.feed(bytes, size);
        return !reader_.stopped();
    }
    ReadBack finish();

private:
    bool take(const ResponseLine& line);
    void takeAssignment(const ResponseLine& line, std::span<const Diagnostic> problems);
    void takeHeaderWord(HeaderWord word, const ResponseLine& line, std::span<const Diagnostic> problems);
    void place(const ResponseLine& line, const std::string& key);
    void unplace(const ResponseLine& line, std::span<const Diagnostic> problems, std::string why);

    ResponseChecker checker_;
    ResponseReader reader_;
    Comments kept_;
    ResponseHeader header_;
    Draft draft_;
    std::vector<UnplacedLine> unplaced_;
    std::vector<KeptComment> comments_;  // read since the last line that stands for an assignment
};

// Why a value, bytes of `codePage`, is refused for keyword row `row`: bytes a response file cannot
// hold, a space at either end, or a value out of range, measured against the draft's MAXAGENTS.
// Nothing when it is accepted. Whether the keyword applies to the edition is the caller's question.
std::optional<std::string> ValueRefusal(const Draft& draft, std::size_t row, const std::string& value,
                                        const CodePageText& codePage);
