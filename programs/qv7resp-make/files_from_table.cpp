#include "files_from_table.h"

#include "core/base/byte_hash.h"
#include "core/base/files.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "locale_text.h"
#include "value_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <strings.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a column of the table gives: a part of the choice, as its option does, the output's name,
// or a keyword's value.
enum class ColumnKind { Edition, Components, Directory, CfgUpdate, SaveBackup, Output, Keyword };

struct ColumnWord {
    const char* name;
    ColumnKind kind;
};

// The columns that are not keywords, named as their options are, in any case.
constexpr ColumnWord kColumnWords[] = {
    {"edition", ColumnKind::Edition},         {"components", ColumnKind::Components}, {"directory", ColumnKind::Directory},
    {"cfgupdate", ColumnKind::CfgUpdate},     {"save-backup", ColumnKind::SaveBackup}, {"output", ColumnKind::Output},
};

std::vector<std::string> ColumnNames()
{
    std::vector<std::string> names;
    for (const ColumnWord& word : kColumnWords)
        names.emplace_back(word.name);
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry)
        names.emplace_back(entry->name);
    return names;
}

bool SameWord(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The text of the cell in `column`, UTF-8; nothing when the row leaves it empty.
const std::string* CellOf(const TableRow& row, const std::string& column)
{
    for (const auto& [name, text] : row.cells) {
        if (name == column)
            return &text;
    }
    return nullptr;
}

// The components a cell names: separated by commas, spaces around each dropped.
std::vector<std::string> ComponentsOf(const std::string& cell)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = std::min(cell.find(',', start), cell.size());
        std::string name = cell.substr(start, comma - start);
        name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty())
            names.push_back(name);
        if (comma == cell.size())
            return names;
        start = comma + 1;
    }
}

// A copy of the table in a file of our own, unnamed: read twice (checked, then written), it is the
// same bytes both times, whatever happens to the table meanwhile, and standard input can be read
// twice too.
struct TableCopy {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, std::fclose};
    TableText text = TableText::Utf8;
};

std::optional<TableCopy> CopyTable(const std::string& path, const std::string& shown)
{
    TableCopy copy;
    copy.file.reset(std::tmpfile());
    if (!copy.file) {
        ReportError(kTool, std::string("a copy of the table: ") + std::strerror(errno));
        return std::nullopt;
    }
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : OpenWithoutWaiting(path.c_str(), O_RDONLY, 0);
    int error = fd < 0 ? errno : 0;
    Utf8Validator utf8;
    bool copied = true;
    if (fd >= 0) {
        error = ReadInPieces(fd, [&](const char* bytes, std::size_t size) {
            utf8.feed(bytes, size);
            copied = std::fwrite(bytes, 1, size, copy.file.get()) == size;
            return copied;
        });
        if (!standardInput)
            close(fd);
    }
    if (error == 0 && (!copied || std::fflush(copy.file.get()) != 0))
        error = errno != 0 ? errno : EIO;
    if (error != 0) {
        ReportError(kTool, shown + ": " + std::strerror(error));
        return std::nullopt;
    }
    copy.text = utf8.valid() ? TableText::Utf8 : TableText::CodePage;
    return copy;
}

// The output's name made plain (no "." part, no empty one), or why it cannot be one within the
// folder: no absolute path, no "..", no folder named alone.
struct PlainName {
    std::string name;
    std::string problem;
};

PlainName PlainOutputName(const std::string& given)
{
    if (given.find('\0') != std::string::npos)
        return {{}, "the output holds a NUL byte, which no file name can"};
    if (given.front() == '/')
        return {{}, "the output " + Quoted(given) + " is an absolute path; give a name within the folder"};
    if (given.back() == '/')
        return {{}, "the output " + Quoted(given) + " names a folder; give a file's name"};
    std::string name;
    std::size_t start = 0;
    while (start <= given.size()) {
        const std::size_t slash = std::min(given.find('/', start), given.size());
        const std::string part = given.substr(start, slash - start);
        if (part == "..")
            return {{}, "the output " + Quoted(given) + " has a \"..\" part; give a name within the folder without one"};
        if (!part.empty() && part != ".")
            name += (name.empty() ? "" : "/") + part;
        start = slash + 1;
    }
    if (name.empty())
        return {{}, "the output " + Quoted(given) + " names the folder itself; give a file's name"};
    return {name, {}};
}

// The system's calls, with the temporary files that killed writers left removed once in each
// folder: a table's files are thousands in one folder, and reading it whole for each of them
// would make a run's time grow with the square of its rows.
class LeftFilesRemovedOnce : public WriterCalls {
public:
    void removeLeftFiles(const std::string& folder) override
    {
        if (removedIn_.insert(folder).second)
            WriterCalls::removeLeftFiles(folder);
    }

private:
    std::set<std::string> removedIn_;
};

class TableRun {
public:
    TableRun(const Options& o, const EarlierFile* earlier, const CodePageText& codePage)
        : o_(o), earlier_(earlier), codePage_(codePage), shown_(*o.values == "-" ? "standard input" : *o.values),
          folder_(o.outputFolder.value_or("."))
    {
    }

    // Reads the --set-file values that are the same for every row, once, so that standard input
    // and a FIFO give theirs to every row. False when one cannot be read.
    bool readCommonValueFiles()
    {
        for (const auto& [keyword, path] : o_.settingFiles) {
            if (path.find('{') != std::string::npos)
                continue;
            const std::optional<std::string> value = ReadValueFile(keyword, path);
            if (!value)
                return false;
            common_.push_back(keyword + "=" + *value);
        }
        return true;
    }

    // The first reading: every row made and its output's place checked, every problem reported.
    std::optional<TableError> check(std::FILE* table, TableText text)
    {
        // A CSV table's columns are checked as its header names them, rows or none.
        const TableHeader header = [&](const std::vector<std::string>& columns, std::size_t line) {
            const TableRow named{0, line, line, {}};
            for (const std::string& column : columns)
                kindOf(column, named);
        };
        return ReadValueTable(
            table, text, codePage_,
            [&](const TableRow& row) {
            ++rows_;
            std::vector<std::string> warnings;
            make(row, warnings);
            // A row refused for something else still has its name taken, so that each problem is
            // found in one run.
            if (const std::optional<std::string> name = plainNameOf(row, /*report=*/false))
                outputs_.push_back({HashOf(*name), static_cast<std::uint32_t>(row.number)});
            },
            header);
    }

    // Each name given to two rows, reported on the later one; a third reading, made only when two
    // names' hashes are one.
    void reportSharedOutputs(std::FILE* table, TableText text)
    {
        std::sort(outputs_.begin(), outputs_.end());
        std::set<std::uint64_t> shared;
        for (std::size_t i = 1; i < outputs_.size(); ++i) {
            if (outputs_[i].first == outputs_[i - 1].first)
                shared.insert(outputs_[i].first);
        }
        if (shared.empty())
            return;
        std::map<std::string, std::size_t> firstRow;  // of the names whose hashes are shared
        ReadValueTable(table, text, codePage_, [&](const TableRow& row) {
            const std::optional<std::string> name = plainNameOf(row, /*report=*/false);
            if (!name || shared.count(HashOf(*name)) == 0)
                return;
            const auto [first, isFirst] = firstRow.emplace(*name, row.number);
            if (!isFirst)
                problem(row, "output", "the output " + Quoted(*name) + " is row " + std::to_string(first->second) + "'s too");
        });
    }

    // The second reading: each row's file written, in order; the first write that fails stops it.
    void write(std::FILE* table, TableText text)
    {
        ReadValueTable(table, text, codePage_, [&](const TableRow& row) {
            if (stopped_)
                return;
            std::vector<std::string> warnings;
            const std::optional<Row> made = make(row, warnings);
            int status = made ? kDone : kTrouble;  // what changed since the check is reported
            if (made) {
                for (const std::string& warning : warnings)
                    std::fprintf(stderr, "%s:%zu: warning: row %zu: %s\n", shown_.c_str(), row.line, row.number, warning.c_str());
                const std::string path = folder_ + "/" + made->name;
                // A file replaced is one in the output's own folder: a link put at the name since the
                // look above is not followed out of it.
                struct stat folder {};
                const bool known = stat(FolderOf(path).c_str(), &folder) == 0;
                const ReplacedFileCheck inTheFolder = [&](const std::string& now) {
                    struct stat there {};
                    return known && stat(FolderOf(now).c_str(), &there) == 0 && there.st_dev == folder.st_dev && there.st_ino == folder.st_ino;
                };
                status = WriteMadeFile(path, made->file, o_.force, calls_, inTheFolder);
            }
            if (status != kDone) {
                stopped_ = true;
                // Files are written already: what failed now is trouble, not a refusal of the table.
                trouble_ = trouble_ || status == kTrouble || row.number > 1;
                ++problems_;
                std::fprintf(stderr, "%s: %s\n", kTool.program,
                             (row.number == 1   ? std::string("no file is written")
                              : row.number == 2 ? std::string("the file of row 1 is written, the rest are not")
                                                : "the files of rows 1 to " + std::to_string(row.number - 1) + " are written, the rest are not")
                                 .c_str());
                return;
            }
        });
    }

    std::size_t rows() const { return rows_; }
    std::size_t problems() const { return problems_; }
    int status() const { return problems_ == 0 ? kDone : trouble_ ? kTrouble : kRefused; }
    const std::string& shown() const { return shown_; }

    void tableError(const TableError& error)
    {
        ++problems_;
        if (error.line != 0)
            std::fprintf(stderr, "%s:%zu: error: %s\n", shown_.c_str(), error.line, error.message.c_str());
        else
            std::fprintf(stderr, "%s: error: %s\n", shown_.c_str(), error.message.c_str());
    }

private:
    struct Row {
        MadeFile file;
        std::string name;  // within the folder
    };

    static std::uint64_t HashOf(const std::string& name)
    {
        ByteHash hash;
        hash.feed(name);
        return hash.value();
    }

    // "TABLE:LINE: error: row N, column "C": TEXT", the column named when the row has one that
    // `about` is.
    void problem(const TableRow& row, const std::string& about, const std::string& text)
    {
        ++problems_;
        std::string where = "row " + std::to_string(row.number);
        for (const auto& [column, cell] : row.cells) {
            if (SameWord(column, about.c_str())) {
                where += ", column " + Quoted(column);
                break;
            }
        }
        std::fprintf(stderr, "%s:%zu: error: %s: %s\n", shown_.c_str(), row.line, where.c_str(), text.c_str());
    }

    // What `column` is; nothing, reported once at its first row, when it is none of the
    // catalogue's or a password's.
    std::optional<ColumnKind> kindOf(const std::string& column, const TableRow& row)
    {
        if (const auto known = columns_.find(column); known != columns_.end())
            return known->second;
        std::optional<ColumnKind> kind;
        std::string why;
        for (const ColumnWord& word : kColumnWords) {
            if (SameWord(column, word.name))
                kind = word.kind;
        }
        if (!kind) {
            if (const std::optional<std::size_t> keyword = FindKeyword(column); !keyword)
                why = "no such column: neither a keyword nor a part of the choice" + Suggested(column, ColumnNames(), "--list keywords EDITION");
            else if (IsSecretKeyword(KeywordCatalog[*keyword]))
                why = "a password has no place in a table, which all who read it read; give --set-file=" + column +
                      "=PATH, with {COLUMN} in PATH for a file a row";
            else
                kind = ColumnKind::Keyword;
        }
        if (!kind) {
            ++problems_;
            std::fprintf(stderr, "%s:%zu: error: column %s: %s\n", shown_.c_str(), row.namesLine, Quoted(column).c_str(), why.c_str());
        }
        columns_.emplace(column, kind);
        return kind;
    }

    // The output's name for `row`, made plain; nothing, with the problem reported when asked, when
    // it cannot be.
    std::optional<std::string> plainNameOf(const TableRow& row, bool report)
    {
        for (const auto& [column, cell] : row.cells) {
            if (!SameWord(column, "output"))
                continue;
            std::optional<std::string> local = Utf8ToLocale(cell);
            PlainName plain = local ? PlainOutputName(*local) : PlainName{{}, "the output cannot be written in the locale's characters"};
            if (!plain.problem.empty() && report)
                problem(row, "output", plain.problem);
            return plain.problem.empty() ? std::optional<std::string>(plain.name) : std::nullopt;
        }
        if (!o_.outputFolder) {
            if (report)
                problem(row, "output", "no output: give an output column or -O FOLDER");
            return std::nullopt;
        }
        return std::to_string(row.number) + ".rsp";
    }

    // True when a user other than us (and root) may change what is in the folder `status` is of:
    // such a user could put a link in place of a folder inside it between our look and our write.
    static bool OthersMayWriteIn(const struct stat& status)
    {
        return (status.st_uid != geteuid() && status.st_uid != 0) || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    }

    // Why the file cannot go at `name` in the folder: a folder on the way that is a link (which is
    // not followed out of it), missing or no folder, or one inside a folder others may write in
    // (who could swap it for a link meanwhile); a link, or something other than a file, at the
    // name; a file there without --force.
    std::optional<std::string> placeProblem(const std::string& name) const
    {
        struct stat status {};
        std::string above = folder_;
        for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
            const std::string folder = name.substr(0, slash);
            if (stat(above.c_str(), &status) == 0 && OthersMayWriteIn(status))
                return "the output " + Quoted(name) + " goes through " + Quoted(folder) + ", in " + Quoted(above) +
                       ", which others may write in and so swap the folder for a link: give a name without a folder, or use a folder only you may write in";
            if (lstat((folder_ + "/" + folder).c_str(), &status) != 0)
                return "the folder " + Quoted(folder) + " of the output: " + std::strerror(errno);
            if (S_ISLNK(status.st_mode))
                return "the folder " + Quoted(folder) + " of the output is a link, which is not followed out of " + Quoted(folder_);
            if (!S_ISDIR(status.st_mode))
                return Quoted(folder) + " of the output is not a folder";
            above = folder_ + "/" + folder;
        }
        if (lstat((folder_ + "/" + name).c_str(), &status) != 0)
            return errno == ENOENT ? std::nullopt : std::optional<std::string>(Quoted(name) + ": " + std::strerror(errno));
        if (S_ISLNK(status.st_mode))
            return "the output " + Quoted(name) + " is a link, which is not followed out of " + Quoted(folder_);
        if (!S_ISREG(status.st_mode))
            return "the output " + Quoted(name) + " is not a regular file";
        if (!o_.force)
            return "the output " + Quoted(name) + " exists; give --force to replace it";
        return std::nullopt;
    }

    // `pattern` with each {COLUMN} the row's cell; nothing, with the problem reported, when a
    // column is empty or its text would change what the path leads to.
    std::optional<std::string> pathOf(const std::string& pattern, const TableRow& row)
    {
        std::string path;
        for (std::size_t at = 0; at < pattern.size();) {
            const std::size_t open = pattern.find('{', at);
            const std::size_t close = open == std::string::npos ? open : pattern.find('}', open);
            if (close == std::string::npos) {
                path += pattern.substr(at);
                break;
            }
            path += pattern.substr(at, open - at);
            const std::string column = pattern.substr(open + 1, close - open - 1);
            const std::string* cell = CellOf(row, column);
            const std::optional<std::string> local = cell ? Utf8ToLocale(*cell) : std::nullopt;
            if (!local) {
                problem(row, column, "--set-file " + Quoted(pattern) + " takes column " + Quoted(column) + ", which the row leaves empty");
                return std::nullopt;
            }
            if (local->find('/') != std::string::npos || *local == "." || *local == "..") {
                problem(row, column, Quoted(*local) + " cannot stand in the path of --set-file " + Quoted(pattern) + ": it would lead elsewhere");
                return std::nullopt;
            }
            path += *local;
            at = close + 1;
        }
        return path;
    }

    // The row's file and the place it goes, or nothing, with every problem reported.
    std::optional<Row> make(const TableRow& row, std::vector<std::string>& warnings)
    {
        Options r = o_;
        r.settingFiles.clear();
        r.settings.insert(r.settings.end(), common_.begin(), common_.end());
        bool usable = true;
        for (const auto& [column, utf8] : row.cells) {
            const std::optional<ColumnKind> kind = kindOf(column, row);
            if (!kind) {
                usable = false;
                continue;
            }
            const std::optional<std::string> text = Utf8ToLocale(utf8);
            if (!text) {
                problem(row, column, "the cell cannot be written in the locale's characters");
                usable = false;
                continue;
            }
            switch (*kind) {
            case ColumnKind::Edition: r.edition = *text; break;
            case ColumnKind::Components: r.components = ComponentsOf(*text); break;
            case ColumnKind::Directory:
                r.directory = *text;
                r.noDirectory = false;
                break;
            case ColumnKind::CfgUpdate:
            case ColumnKind::SaveBackup: {
                const bool cfgUpdate = *kind == ColumnKind::CfgUpdate;
                const char* yes = cfgUpdate ? "auto" : "yes";
                const char* no = cfgUpdate ? "manual" : "no";
                if (!SameWord(*text, yes) && !SameWord(*text, no)) {
                    problem(row, column, Quoted(*text) + " is neither " + yes + " nor " + no);
                    usable = false;
                }
                (cfgUpdate ? r.cfgUpdate : r.saveBackup) = SameWord(*text, yes);
                break;
            }
            case ColumnKind::Output: break;
            case ColumnKind::Keyword: r.settings.push_back(column + "=" + *text); break;
            }
        }
        for (const auto& [keyword, pattern] : o_.settingFiles) {
            if (pattern.find('{') == std::string::npos)
                continue;
            const std::optional<std::string> path = pathOf(pattern, row);
            const std::optional<std::string> value = path ? ReadValueFile(keyword, *path) : std::nullopt;
            if (path && !value) {
                ++problems_;
                trouble_ = true;
            }
            if (!value)
                usable = false;
            else
                r.settings.push_back(keyword + "=" + *value);
        }
        std::optional<std::string> name = plainNameOf(row, /*report=*/true);
        if (name) {
            if (const std::optional<std::string> why = placeProblem(*name)) {
                problem(row, "output", *why);
                name.reset();
            }
        }
        if (!r.edition && !earlier_) {
            problem(row, "edition", "no edition: give an edition column, --edition or --from");
            return std::nullopt;
        }
        Refusals refusals{codePage_, nullptr, {}, {}};  // a name the catalogue lacks is one more refusal
        std::optional<MadeFile> file = MakeFile(r, earlier_, refusals);
        for (const Refusal& refusal : refusals.errors)
            problem(row, refusal.about, refusal.text);
        warnings = std::move(refusals.warnings);
        if (!file || !name || !usable)
            return std::nullopt;
        return Row{std::move(*file), std::move(*name)};
    }

    const Options& o_;
    const EarlierFile* earlier_;
    const CodePageText& codePage_;
    std::string shown_;   // the table's name in messages
    std::string folder_;  // where the files go
    std::vector<std::string> common_;  // KEYWORD=VALUE of the --set-file values every row shares
    std::map<std::string, std::optional<ColumnKind>> columns_;
    LeftFilesRemovedOnce calls_;
    // Each row's output, as a hash of its name and the row, for names given twice: a few bytes a
    // row, never the names themselves.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> outputs_;
    std::size_t rows_ = 0;
    std::size_t problems_ = 0;
    bool trouble_ = false;  // a file could not be read or written
    bool stopped_ = false;
};

}  // namespace

int MakeFilesFromTable(const Options& o, const EarlierFile* earlier, const CodePageText& codePage)
{
    // An empty folder name (an unset variable in a script) is no folder, least of all the root.
    if (o.outputFolder && o.outputFolder->empty())
        UsageError(kTool, "-O needs a folder; give '.' for the current one");
    const std::string folder = o.outputFolder.value_or(".");
    struct stat status {};
    const int error = stat(folder.c_str(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    if (error != 0) {
        ReportError(kTool, folder + ": " + std::strerror(error));
        return kTrouble;
    }
    TableRun run(o, earlier, codePage);
    std::optional<TableCopy> table = CopyTable(*o.values, run.shown());
    if (!table || !run.readCommonValueFiles())
        return kTrouble;
    if (const std::optional<TableError> error = run.check(table->file.get(), table->text))
        run.tableError(*error);
    run.reportSharedOutputs(table->file.get(), table->text);
    if (run.problems() != 0) {
        std::fprintf(stderr, "%s: %s: no file is written\n", kTool.program, run.shown().c_str());
        return run.status();
    }
    if (run.rows() == 0) {
        std::fprintf(stderr, "%s: warning: %s has no rows; no file is written\n", kTool.program, run.shown().c_str());
        return kDone;
    }
    run.write(table->file.get(), table->text);
    return run.status();
}
