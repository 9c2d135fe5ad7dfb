// Making one response file: an earlier file, or nothing, changed as the command line (and, for a
// table, the row) says, every refusal gathered before anything is written.
#pragma once

#include "core/base/code_page_text.h"
#include "core/base/output_file.h"
#include "core/document/response_document.h"
#include "core/draft/draft.h"
#include "tool_support/command_line.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

inline constexpr ToolName kTool = {"qv7resp-make", "1.0"};

// As every tool of the family answers: 1 for what was refused, 2 for a mistake of the command line
// and for a file that cannot be read or written.
enum ExitStatus { kDone = 0, kRefused = 1, kTrouble = 2 };

// What the command line asks for.
struct Options {
    std::optional<std::string> edition;
    std::vector<std::string> components;
    std::optional<std::string> directory;
    bool noDirectory = false;
    std::optional<bool> cfgUpdate;
    std::optional<bool> saveBackup;
    std::vector<std::string> settings;                              // KEYWORD=VALUE
    std::vector<std::pair<std::string, std::string>> settingFiles;  // KEYWORD, PATH
    bool showSecrets = false;
    std::optional<std::string> from;
    bool dropInapplicable = false;
    bool reformat = false;
    std::optional<std::string> output;
    std::optional<std::string> values;        // --values: a table, one file a row
    std::optional<std::string> outputFolder;  // -O: where a table's files go
    bool force = false;
    std::optional<std::string> list;
    bool json = false;  // --format=json: a list as JSON
    bool show = false;  // --show=json: what the file says, instead of the file
    std::vector<std::string> operands;
    ULONG codePage = 0;
};

// One thing refused, with the part of the choice it is about: "edition", "components",
// "directory" or a keyword's name, so that a table's row can name its column.
struct Refusal {
    std::string about;
    std::string text;  // in the locale's text
};

// Collects the refusals and warnings, so that every one is reported before anything is written.
struct Refusals {
    const CodePageText& codePage;
    // Called for a name the catalogue lacks (an edition, a component), a mistake of the command
    // line, which ends the program; without it, one more refusal (a table's row).
    std::function<void(const std::string& about, const std::string& text)> unknownName;
    std::vector<Refusal> errors;
    std::vector<std::string> warnings;  // in the locale's text

    void add(const std::string& about, const std::string& codePageText);
    void unknown(const std::string& about, const std::string& localeText);
    void warn(const std::string& codePageText);
};

// "; did you mean "NAME"?" when a name is near enough to `misspelt` to be meant; else "; see " and
// where to find the names.
std::string Suggested(const std::string& misspelt, const std::vector<std::string>& names, const std::string& list);

struct EarlierFile {
    ReadBack read;
    ResponseDocument document;  // its lines, byte for byte
};

// The earlier file named by --from, read in pieces through the draft reader. Nothing when it
// cannot be read; the reason is then on standard error.
std::optional<EarlierFile> ReadEarlierFile(const std::string& path, const CodePageText& codePage, bool reformat);

// What --from's reading found: its errors on standard error, and its lines with no place in the
// file written. False when it cannot be a starting point.
bool ReportEarlierFile(const std::string& path, const EarlierFile& earlier, const CodePageText& codePage);

// The value a --set-file names: the file's bytes ('-': standard input) without one line end at
// the end. Nothing when it cannot be read; the reason is then on standard error.
std::optional<std::string> ReadValueFile(const std::string& keyword, const std::string& path);

// A file made: the earlier file with only the lines changed that the options change, or, without
// one or with --reformat, the draft as the writer lays it out.
struct MadeFile {
    Draft draft;
    std::optional<ResponseDocument> changed;  // the earlier file, changed

    // Writes the file's bytes, a password's value hidden when asked; false when a write fails.
    bool write(std::FILE* stream, bool hideSecrets) const;
};

// The file that `o` (its values from files read already, in `o.settings`) makes of `earlier`,
// or of nothing. Nothing when something is refused; the refusals, and the warnings, are then in
// `refusals`.
std::optional<MadeFile> MakeFile(const Options& o, const EarlierFile* earlier, Refusals& refusals);

// Writes the file made at `path`, an existing file replaced only with `force`; what failed is
// reported. Answers the exit status.
// `check`, when given, is asked of a file about to be replaced, as WriteOutputFile asks it.
int WriteMadeFile(const std::string& path, const MadeFile& made, bool force, WriterCalls& calls = SystemWriterCalls(),
                  const ReplacedFileCheck& check = nullptr);
