// qv7resp-check: checks filled-in response files before they reach an installation.
#include "core/base/code_page.h"
#include "core/base/code_page_text.h"
#include "core/base/files.h"
#include "core/base/output_failure_text.h"
#include "core/base/output_file.h"
#include "core/document/file_fixes.h"
#include "core/document/unified_diff.h"
#include "check_configuration.h"
#include "checked_file.h"
#include "core/catalog/keyword_catalog.h"
#include "core/check/response_checker.h"
#include "core/read/secret_text.h"
#include "machine_reports.h"
#include "response_files.h"
#include "text_report.h"
#include "tool_support/command_line.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <getopt.h>
#include <unistd.h>

namespace {

// SarifReport keeps a reference to this rather than a copy, so it has to outlive the report; as a
// constant at namespace scope it does.
constexpr ToolName kTool = {"qv7resp-check", "1.0"};

// main returns these, with kTrouble taking precedence over kProblems. Scripts read the numbers, so
// their values are part of the interface.
enum ExitStatus { kClean = 0, kProblems = 1, kTrouble = 2 };

// SettingsFor falls back to this when neither the command line nor a configuration file gives a
// limit. A given 0 lifts the limit and does not bring this number back.
constexpr std::size_t kDefaultProblemLimit = 200;

enum class Format { Text, Json, Sarif, Github, Gitlab, Checkstyle };
enum class Color { Auto, Always, Never };
// What is done with the fixes that have one answer.
enum class Fixes { Reported, Made, Shown };

// The command line as ParseOptions read it. Values a configuration file can also set keep a "not
// given" state (0 for the code page, an empty optional for the limit), from which SettingsFor
// tells whether the command line has a say.
struct Options {
    ULONG codePage = 0;                       // 0: the configuration's, else the locale's
    Format format = Format::Text;
    Color color = Color::Auto;
    bool warningsAsErrors = false;
    bool honourExceptions = true;
    bool readConfiguration = true;
    Fixes fixes = Fixes::Reported;
    std::optional<std::size_t> problemLimit;  // none: the configuration's, else the default
    // One sequence for --ignore, --warn and --error together, because SettingsFor applies the
    // lists one after another and three separate vectors would lose the order between them.
    std::vector<std::pair<RuleAction, std::string>> ruleLists;  // in the order given
    std::vector<std::string> files;
};

// The text is a printf format: its placeholders take the program name, the default limit and twice
// the configuration name, in that order, and a literal percent sign in it would have to be
// doubled.
void PrintUsage()
{
    std::printf("Usage: %s [OPTION]... FILE|FOLDER...\n"
                "Check filled-in qv7resp response files; '-' reads standard input, a folder\n"
                "every *.rsp file below it.\n"
                "\n"
                "      --code-page=CP        read the files in code page CP (437, 932, 936, 949\n"
                "                            or 950) instead of the one the locale gives\n"
                "  -f, --format=FORMAT       'text' (the default): FILE:LINE:COLUMN: SEVERITY:\n"
                "                            TEXT [RULE]; 'json': one JSON document; 'sarif':\n"
                "                            a SARIF 2.1.0 log; 'github': GitHub workflow\n"
                "                            commands; 'gitlab': a GitLab code-quality\n"
                "                            report; 'checkstyle': checkstyle XML\n"
                "      --color=WHEN          colour the text: 'auto' (the default: on a\n"
                "                            terminal, unless NO_COLOR is set), 'always' or\n"
                "                            'never'\n"
                "      --ignore=RULE[,RULE]  report no problem of these rules\n"
                "      --warn=RULE[,RULE]    report these rules' problems as warnings\n"
                "      --error=RULE[,RULE]   report these rules' problems as errors\n"
                "      --max-problems=N      stop checking a file after N problems (default %zu;\n"
                "                            0: never stop)\n"
                "      --no-inline-ignore    report every problem, whatever the file's\n"
                "                            '* qv7resp-check: ignore' comments say\n"
                "      --no-config           read no %s configuration file\n"
                "      --fix                 mend in each file what has one answer (a\n"
                "                            misspelt name or word with one nearest name, LF\n"
                "                            line ends, a byte-order mark), every other byte\n"
                "                            kept, then report what is left\n"
                "      --diff                print those mends as a unified diff instead,\n"
                "                            and change no file (status 1: a file would change)\n"
                "      --list-rules          list the rules with a description and an example\n"
                "  -W, --warnings-as-errors  count warnings as errors for the exit status\n"
                "  -h, --help                show this help and exit\n"
                "  -V, --version             show the version and exit\n"
                "\n"
                "A %s file in a checked file's folder or the nearest one above it\n"
                "sets, one 'key = value' a line, what the options above set: ignore, warn and\n"
                "error (rules), code-page and max-problems; the command line goes over it.\n"
                "\n"
                "Exit status: 0 when no file has an error, 1 when one has,\n"
                "2 for a usage error, a file that cannot be read or a configuration file at\n"
                "fault.\n",
                kTool.program, kDefaultProblemLimit, kConfigurationName, kConfigurationName);
}

// Prints one rule a line with tabs between name, description and example. It exits at once, so
// --list-rules works without a file to check.
[[noreturn]] void ListRules()
{
    for (const CheckRuleText& rule : CheckRules())
        std::printf("%s\t%s\t%s\n", rule.name, rule.description, rule.example);
    std::exit(kClean);
}

std::size_t ProblemLimitOption(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long limit = std::strtoull(text, &end, 10);
    // strtoull by itself would skip leading blanks and take a sign, turning "-1" into a huge
    // number, so the first character must be a digit; that also turns down an empty text. "12x"
    // fails because the parse ends at 'x', and a number too large shows in errno, which is why it
    // is cleared beforehand.
    if (*text < '0' || *text > '9' || *end != '\0' || errno == ERANGE)
        UsageError(kTool, "invalid --max-problems " + Quoted(text) + ": use a number, 0 for no limit");
    return static_cast<std::size_t>(limit);
}

// ParseOptions indexes this with the position of the word given, so the order must match its list
// of words: "sarif" is the third word, index 2, and gives Format::Sarif. A new format goes at the
// same place in both.
constexpr Format kFormats[] = {Format::Text, Format::Json, Format::Sarif, Format::Github, Format::Gitlab, Format::Checkstyle};
// Kept in the order of the words "auto", "always", "never" in ParseOptions, for the same reason as
// kFormats.
constexpr Color kColors[] = {Color::Auto, Color::Always, Color::Never};

// Reads the options in a getopt loop, takes what remains as files, and then turns down
// combinations that make no sense. Those checks wait until the loop is done, so the order in which
// the options were given makes no difference to them.
Options ParseOptions(int argc, char** argv)
{
    // Options without a short letter are numbered from 256, above every character code, so that
    // none can be mistaken for a letter such as 'f' or for getopt's own ':' and '?'.
    enum { kCodePage = 256, kMaxProblems, kColor, kNoInlineIgnore, kListRules, kIgnore, kWarn, kError, kNoConfig, kFix, kDiff };
    // Long options with a short form share its letter and so its case in the switch. The row of
    // zeros ends the table for getopt_long.
    static const option kLongOptions[] = {
        {"code-page", required_argument, nullptr, kCodePage},
        {"format", required_argument, nullptr, 'f'},
        {"color", required_argument, nullptr, kColor},
        {"max-problems", required_argument, nullptr, kMaxProblems},
        {"no-inline-ignore", no_argument, nullptr, kNoInlineIgnore},
        {"ignore", required_argument, nullptr, kIgnore},
        {"warn", required_argument, nullptr, kWarn},
        {"error", required_argument, nullptr, kError},
        {"no-config", no_argument, nullptr, kNoConfig},
        {"fix", no_argument, nullptr, kFix},
        {"diff", no_argument, nullptr, kDiff},
        {"list-rules", no_argument, nullptr, kListRules},
        {"warnings-as-errors", no_argument, nullptr, 'W'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    // Keeps getopt from printing messages of its own; OptionError does the reporting.
    opterr = 0;
    // The colon that starts the short options makes getopt answer ':' for a missing argument and
    // '?' for an unknown option. Both reach the default case, which is handed the character.
    for (int c; (c = getopt_long(argc, argv, ":f:WhV", kLongOptions, nullptr)) != -1;) {
        switch (c) {
        case kCodePage: options.codePage = CodePageOption(kTool, optarg); break;
        case 'f': options.format = kFormats[WordOption(kTool, "--format", optarg, {"text", "json", "sarif", "github", "gitlab", "checkstyle"})]; break;
        case kColor: options.color = kColors[WordOption(kTool, "--color", optarg, {"auto", "always", "never"})]; break;
        case kMaxProblems: options.problemLimit = ProblemLimitOption(optarg); break;
        case kNoInlineIgnore: options.honourExceptions = false; break;
        case kIgnore: options.ruleLists.emplace_back(RuleAction::Ignore, optarg); break;
        case kWarn: options.ruleLists.emplace_back(RuleAction::Warn, optarg); break;
        case kError: options.ruleLists.emplace_back(RuleAction::Error, optarg); break;
        case kNoConfig: options.readConfiguration = false; break;
        case kFix:
        case kDiff: {
            // Giving the same one of the two twice is harmless; giving one after the other is
            // turned down, since one writes the files and the other must leave them alone.
            const Fixes asked = c == kFix ? Fixes::Made : Fixes::Shown;
            if (options.fixes != Fixes::Reported && options.fixes != asked)
                UsageError(kTool, "--fix and --diff exclude each other");
            options.fixes = asked;
            break;
        }
        // Needs no break, as ListRules does not return.
        case kListRules: ListRules();
        case 'W': options.warningsAsErrors = true; break;
        case 'h': PrintUsage(); std::exit(kClean);
        case 'V': PrintVersion(kTool);
        default: OptionError(kTool, c, argv, kLongOptions);
        }
    }
    // getopt leaves optind at the first argument that is no option. A lone "-" counts as such, so
    // standard input arrives here as a file name.
    for (int i = optind; i < argc; ++i)
        options.files.emplace_back(argv[i]);
    if (options.files.empty())
        UsageError(kTool, "no file to check");
    if (options.fixes == Fixes::Shown && options.format != Format::Text)
        UsageError(kTool, "--diff prints a diff, in no report format: leave out --format");
    if (options.fixes != Fixes::Reported && std::find(options.files.begin(), options.files.end(), "-") != options.files.end())
        UsageError(kTool, std::string(options.fixes == Fixes::Made ? "--fix" : "--diff") + " mends files; standard input is none");
    // A mistake in a list of rules is the command line's, whatever file it would apply to.
    RuleLevels tried;
    // The levels built here are thrown away; this pass is for finding mistakes before a file is
    // read. SettingsFor applies the same lists again over each file's configuration and can then
    // ignore the answer.
    for (const auto& [action, list] : options.ruleLists) {
        if (const std::optional<std::string> fault = ApplyRuleList(tried, list, action))
            UsageError(kTool, "invalid rule list " + Quoted(list) + ": " + *fault);
    }
    return options;
}

// The text report's looks: the lines at fault on a terminal only, where a person reads them
// (scripts read one line per problem); colours as GNU tools decide them.
TextStyle TextStyleFor(const Options& options)
{
    const bool terminal = isatty(STDOUT_FILENO) != 0;
    const char* noColor = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    // An empty NO_COLOR counts as not set, and a missing TERM does not prevent colour; a TERM of
    // "dumb" does.
    const bool colorWanted = terminal && (noColor == nullptr || *noColor == '\0') && (term == nullptr || std::strcmp(term, "dumb") != 0);
    TextStyle style;
    // --color=always wins over the terminal test, NO_COLOR and TERM. The lines at fault still
    // depend on the terminal alone, so "always" into a pipe gives colours but no source lines.
    style.color = options.color == Color::Always || (options.color == Color::Auto && colorWanted);
    style.showSource = terminal;
    return style;
}

// Shared by CheckFile and FixFile, so that a file is reported on alike with and without --fix. The
// settings must come from SettingsFor, which fills in the limit dereferenced here. `fd` serves to
// look up the file's permissions and may be -1.
void Configure(ResponseChecker& checker, const Options& options, const CheckSettings& settings, bool keepSourceLines, int fd)
{
    checker.setProblemLimit(*settings.problemLimit, "too many problems: the check stopped after " + std::to_string(*settings.problemLimit) +
                                                        " (--max-problems=N sets the limit, 0 lifts it)");
    checker.setKeepSourceLines(keepSourceLines);
    checker.setHonourExceptions(options.honourExceptions);
    checker.setRuleLevels(settings.levels);
    checker.requireKeywords(settings.required);
    checker.allowEditions(settings.editions);
    checker.limitValues(settings.limits);
    struct stat status {};
    // Group or other read permission is passed on for regular files: mode 0640 gives true, 0600
    // false. For a pipe, or when fstat fails as it does on -1, the checker is told nothing, since
    // the mode would say nothing about a response file.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        checker.setReadableByOthers((status.st_mode & (S_IRGRP | S_IROTH)) != 0);
}

// Reads the file through the checker in pieces, stops reading once the checker has stopped, and
// hands each problem to `take`; answers why the file could not be read, if it could not.
std::optional<std::string> CheckFile(const std::string& name, const Options& options, const CheckSettings& settings, bool keepSourceLines,
                                     const ResponseChecker::DiagnosticSink& take, std::vector<ResponseChecker::WatchedValue>& watched)
{
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    ResponseChecker checker(*settings.codePage);
    Configure(checker, options, settings, keepSourceLines, fd);
    // Asked for here and not in Configure, so the checkers of FixFile collect no values, and
    // `watched` stays empty in a --fix or --diff run.
    checker.watchValues(settings.unique);
    // The callback's answer tells the reader whether to go on. Once the checker has stopped, for
    // instance at its problem limit, the rest of a large file is left unread.
    const int error = ReadInPieces(fd, [&](const char* bytes, std::size_t size) {
        checker.feed(bytes, size);
        return !checker.stopped();
    });
    // Standard input was not opened here, so it is not closed here.
    if (!standardInput)
        close(fd);
    // Returns before finish, so a file that failed half way hands no problem to `take` and leaves
    // `watched` as it was: the caller sees a reason or a result, not a mixture.
    if (error != 0)
        return std::strerror(error);
    checker.finish(take);
    watched = checker.watchedValues();
    return std::nullopt;
}

// The values of the keywords a configuration makes unique, across the files of one run: the
// first file to give a value has it, and each later one that gives it again is at fault.
class UniqueValues {
public:
    // Called once for each file, in the order checked. The severity comes from the settings of the
    // later file, the one the problem is reported in.
    void check(const std::string& file, const CheckSettings& settings, const std::vector<ResponseChecker::WatchedValue>& values,
               const CodePageText& codePage, const ResponseChecker::DiagnosticSink& take)
    {
        for (const ResponseChecker::WatchedValue& v : values) {
            // The key pairs the keyword's row with the value, so equal values of two different
            // keywords do not clash. try_emplace leaves an existing entry alone: if a.rsp, b.rsp
            // and c.rsp give the same value, both b.rsp and c.rsp are told of a.rsp. An excepted
            // value is not reported but still takes the place when it comes first.
            const auto [first, isNew] = seen_.try_emplace({v.row, v.value}, Place{ShownName(file), v.line});
            if (isNew || v.excepted)
                continue;
            // No severity means the rule is turned off for this file. The value has been recorded
            // by then, so a later file with other settings can still be reported against it.
            const std::optional<Severity> severity = settings.levels.apply(CheckRule::DuplicateValue, Severity::Error);
            if (!severity)
                continue;
            const std::string keyword = KeywordCatalog[v.row].name;
            // A secret's value must not reach a terminal or a stored report, so the message
            // carries a fixed text in its place. Other values are bytes of the file's code page
            // and are converted for the message.
            const std::string shown = IsSecretKeyword(KeywordCatalog[v.row]) ? std::string(kHiddenValue) : codePage.toUtf8(v.value);
            // Goes through the same sink as the checker's own problems, so it is counted and
            // formatted like them, though it comes after them and outside the checker's problem
            // limit.
            take({v.line, v.column, *severity, CheckRule::DuplicateValue, keyword,
                  keyword + " \"" + shown + "\" is the value " + first->second.file + " gives too, on line " + std::to_string(first->second.line) +
                      "; unique = " + keyword + " makes it one file's",
                  v.source, ""});
        }
    }

private:
    // Holds the name as reports show it, because it goes into the message of another file.
    struct Place {
        std::string file;
        std::size_t line;
    };
    std::map<std::pair<std::size_t, std::string>, Place> seen_;
};

// The whole of the regular file at `path`, and its status; or why it cannot be mended: the errno,
// or a file of another kind (a FIFO would wait for a writer, a device never ends).
struct WholeFile {
    std::string bytes;
    struct stat status {};
};
std::variant<WholeFile, std::string> ReadWhole(const std::string& path)
{
    // With O_NONBLOCK, opening a FIFO for reading returns at once instead of waiting for a writer,
    // so the test of the file's kind below is reached.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::string(std::strerror(errno));
    WholeFile file;
    // Tests the open descriptor, not the path, so the kind and status belong to the very file that
    // is then read. A directory opens without an error for reading and is caught here.
    if (fstat(fd, &file.status) != 0 || !S_ISREG(file.status.st_mode)) {
        close(fd);
        return std::string(S_ISDIR(file.status.st_mode) ? std::strerror(EISDIR) : "not a regular file, which is not mended");
    }
    // Answers true throughout, since a mend needs the whole file. On a read error the bytes
    // gathered so far are dropped with `file`.
    const int error = ReadInPieces(fd, [&](const char* piece, std::size_t size) {
        file.bytes.append(piece, size);
        return true;
    });
    close(fd);
    if (error != 0)
        return std::string(std::strerror(error));
    return file;
}

// The file with every mend of one answer made, again and again while one mend shows another (a
// keyword mended has its value checked, an edition its components), a few rounds at most.
ResponseDocument Mended(const ResponseDocument& original, const Options& options, const CheckSettings& settings)
{
    // A bound for the case where mends keep leading to further mends; without it the loop would
    // rest on the rules settling. After the last round the document is returned as far as it was
    // mended.
    constexpr int kRounds = 8;
    ResponseDocument document = original;
    for (int round = 0; round < kRounds; ++round) {
        // A new checker each round, as the bytes have changed since the last. The limit from the
        // settings is not passed on, since it is meant for the report and not for the mending.
        ResponseChecker finder(*settings.codePage);
        finder.setHonourExceptions(options.honourExceptions);
        finder.setRuleLevels(settings.levels);
        finder.feed(document.bytes().data(), document.bytes().size());
        const LineEdits fixes = FixesFor(document, finder.finish());
        // Nothing left to mend ends the loop early. A misspelt keyword may be mended in round 0
        // and its value in round 1; round 2 then finds no fix and stops.
        if (fixes.empty())
            break;
        document = fixes.appliedTo(document);
    }
    return document;
}

// --fix and --diff on one file: the mends of every problem found (however many), made through the
// safe writer, only over the file as it was read, and the problems left handed to `take`; or
// shown as a diff on standard output. A file with other names, or another owner, is written over
// in place, so that it keeps them. Answers why the file could not be read or written, if it could
// not (the problems it has are reported all the same), and sets `changed` when it was or would be
// changed.
std::optional<std::string> FixFile(const std::string& name, const Options& options, const CheckSettings& settings, bool keepSourceLines,
                                   const ResponseChecker::DiagnosticSink& take, bool& changed)
{
    // Everything below works from this one reading: the mends, the diff, and the comparison made
    // before writing.
    const std::variant<WholeFile, std::string> read = ReadWhole(name);
    if (const std::string* reason = std::get_if<std::string>(&read))
        return *reason;
    const WholeFile& file = std::get<WholeFile>(read);
    const ResponseDocument document = ResponseDocument::FromBytes(file.bytes);
    const ResponseDocument mended = Mended(document, options, settings);
    // Compares the bytes rather than counting fixes, so mends that cancel out over the rounds do
    // not count as a change.
    changed = mended.bytes() != file.bytes;
    // --diff ends here, before a write and before the check of what is left, so `take` gets no
    // problem and main takes the exit status from `changed`. The edits are worked out between the
    // first and the last document, so several rounds show as one diff.
    if (options.fixes == Fixes::Shown) {
        const std::string diff = UnifiedDiff(document, EditsBetween(document, mended), name);
        std::fwrite(diff.data(), 1, diff.size(), stdout);
        return std::nullopt;
    }
    std::optional<std::string> failed;
    if (changed) {
        // Not over a file another program changed since it was read.
        const ReplacedFileCheck unchanged = [&](const std::string& path) {
            // Reads the file again and compares all of it, not its time stamp. A file that has
            // since vanished or become unreadable counts as changed too.
            const std::variant<WholeFile, std::string> now = ReadWhole(path);
            return std::holds_alternative<WholeFile>(now) && std::get<WholeFile>(now).bytes == file.bytes;
        };
        const std::string& bytes = mended.bytes();
        // The flush belongs to the answer: fwrite may merely fill the stream's buffer, and a full
        // disk would then show up only when the buffer is written out.
        const auto write = [&](std::FILE* stream) { return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0; };
        // Putting a new file in the old one's place would leave the other hard links on the old
        // content and could change the owner. A link count of 2 is therefore enough for writing in
        // place; a foreign owner is too, unless we run as root.
        const bool inPlace = file.status.st_nlink > 1 || (geteuid() != 0 && file.status.st_uid != geteuid());
        const OutputResult result = inPlace ? RewriteInPlace(name, write, Readers::AsUsual, unchanged)
                                            : WriteOutputFile(name, ExistingFile::ReplaceWritable, write, Readers::AsUsual, SystemWriterCalls(), unchanged);
        if (const std::optional<OutputFailure>& failure = result.failure)
            failed = failure->reason == OutputFailure::Reason::ChangedMeanwhile ? "changed by another program while it was mended; nothing written"
                                                                                : "not fixed: " + DescribeOutputFailure(*failure);
    }
    // What is left: of the file mended, or, when it could not be written, of the file as it is.
    const std::string& left = failed ? file.bytes : mended.bytes();
    // The report comes from a second check, made on the bytes in memory. Problems already mended
    // are gone from it, and line numbers fit the mended text.
    ResponseChecker checker(*settings.codePage);
    // Opened for the permissions that Configure looks up, not for reading. It comes after the
    // write, as the path may by then name a new file. If opening fails, Configure gets -1 and
    // leaves the permissions out.
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    Configure(checker, options, settings, keepSourceLines, fd);
    if (fd >= 0)
        close(fd);
    checker.feed(left.data(), left.size());
    checker.finish(take);
    return failed;
}

// The settings a file is checked with: its configuration file's, the command line's over them.
std::variant<CheckSettings, ConfigurationFault> SettingsFor(const std::string& file, const Options& options, ConfigurationFinder& finder,
                                                            ULONG localeCodePage)
{
    // With --no-config the defaults stand in for a configuration, and the finder is not asked, so
    // a faulty configuration file cannot get in the way.
    std::variant<CheckSettings, ConfigurationFault> found = options.readConfiguration ? finder.settingsFor(file) : CheckSettings{};
    if (std::holds_alternative<ConfigurationFault>(found))
        return found;
    CheckSettings settings = std::get<CheckSettings>(found);
    // Applied on top of the configuration's levels, in the order given.
    for (const auto& [action, list] : options.ruleLists)
        ApplyRuleList(settings.levels, list, action);
    // The code page comes from the command line, else the configuration, else the locale. The
    // limit below goes the same way: with max-problems = 50 in the configuration and
    // --max-problems=0, the optional holds 0 and the limit is lifted.
    if (options.codePage != 0)
        settings.codePage = options.codePage;
    if (!settings.codePage)
        settings.codePage = localeCodePage;
    if (options.problemLimit)
        settings.problemLimit = options.problemLimit;
    if (!settings.problemLimit)
        settings.problemLimit = kDefaultProblemLimit;
    // From here on codePage and problemLimit both hold a value, which Configure, CheckFile, Mended
    // and main dereference without asking.
    return settings;
}

}  // namespace

// Takes each file through its settings, the check or the mend, and the sink that counts and
// reports its problems, then closes the report and works out the exit status. A file that cannot
// be read or configured is noted in `unreadable` and the run goes on, so one bad file does not
// hide the problems of the others.
int main(int argc, char** argv)
{
    // A write past the file-size limit fails with EFBIG and is reported, instead of ending us.
    std::signal(SIGXFSZ, SIG_IGN);
    // Set up before the options are parsed, because --help and --list-rules print and exit from
    // inside ParseOptions.
    CheckStandardOutputAtExit(kTool, kTrouble);
    const Options options = ParseOptions(argc, argv);
    const ULONG localeCodePage = CodePageOfEnvironment();
    const TextStyle style = TextStyleFor(options);
    // Columns in characters, and the lines shown on a terminal, need the lines at fault.
    const bool keepSourceLines = options.format == Format::Sarif || options.format == Format::Github ||
                                 options.format == Format::Checkstyle || (options.format == Format::Text && style.showSource);
    // Each code page's conversions, opened once however many files use it.
    std::map<ULONG, std::unique_ptr<CodePageText>> codePages;
    // A code page's first use creates an empty entry, which is then filled. The object is held by
    // pointer and stays put while the map grows, so the references handed out remain good until
    // main ends.
    const auto codePageText = [&](ULONG codePage) -> const CodePageText& {
        std::unique_ptr<CodePageText>& text = codePages[codePage];
        if (!text)
            text = std::make_unique<CodePageText>(codePage);
        return *text;
    };

    // Every report is written as the problems come, file by file, so that memory does not grow
    // with them.
    std::optional<JsonReport> json;
    std::optional<SarifReport> sarif;
    std::optional<CodeQualityReport> gitlab;
    std::optional<CheckstyleReport> checkstyle;
    switch (options.format) {
    case Format::Json:       json.emplace(); break;
    case Format::Sarif:      sarif.emplace(kTool); break;
    case Format::Gitlab:     gitlab.emplace(); break;
    case Format::Checkstyle: checkstyle.emplace(); break;
    default: break;
    }
    // Outlives the loop so that its record of folders serves all the files; `unique` below must do
    // so too, as it compares values across files and arguments.
    ConfigurationFinder finder;
    std::vector<UnreadableFile> unreadable;
    std::size_t errors = 0;
    std::size_t warnings = 0;
    bool wouldChange = false;
    UniqueValues unique;
    for (const std::string& argument : options.files) {
        const std::vector<NamedFile> files = FilesNamedBy(argument);
        // A misspelt folder in a pipeline would otherwise pass without a word.
        if (files.empty()) {
            // Written to standard error so that a report on standard output stays well formed. It
            // is counted as a warning, so with -W an empty folder makes the status 1.
            std::fprintf(stderr, "%s: warning: %s: no response file (*.rsp) in it or below it\n", kTool.program, argument.c_str());
            ++warnings;
        }
        for (const NamedFile& file : files) {
            const std::string& name = file.path;
            if (file.unreadable) {
                ReportError(kTool, name + ": " + *file.unreadable);
                unreadable.push_back({name, *file.unreadable});
                continue;
            }
            const std::variant<CheckSettings, ConfigurationFault> found = SettingsFor(name, options, finder, localeCodePage);
            if (const ConfigurationFault* fault = std::get_if<ConfigurationFault>(&found)) {
                // As compilers report a fault of a source file: where, then what.
                std::string where = fault->path;
                if (fault->line != 0)
                    where.append(":").append(std::to_string(fault->line));
                std::fprintf(stderr, "%s: error: %s\n", where.c_str(), fault->message.c_str());
                unreadable.push_back({name, "its configuration " + where + " is at fault: " + fault->message});
                continue;
            }
            const CheckSettings& settings = std::get<CheckSettings>(found);
            const CodePageText& codePage = codePageText(*settings.codePage);
            const auto take = [&](const Diagnostic& d) {
                // The conditional picks the counter itself, not a copy, so the increment reaches
                // the right one.
                ++(d.severity == Severity::Error ? errors : warnings);
                switch (options.format) {
                case Format::Text:       PrintText(name, d, codePage, style); break;
                case Format::Github:     PrintGithub(name, d, codePage); break;
                case Format::Json:       json->add(name, d, codePage); break;
                case Format::Sarif:      sarif->add(name, d, codePage); break;
                case Format::Gitlab:     gitlab->add(name, d); break;
                case Format::Checkstyle: checkstyle->add(name, d, codePage); break;
                }
            };
            bool changed = false;
            std::vector<ResponseChecker::WatchedValue> watched;
            // The sink for --diff drops its problems, because standard output then carries the
            // diff.
            const std::optional<std::string> reason = options.fixes == Fixes::Reported
                                                          ? CheckFile(name, options, settings, keepSourceLines, take, watched)
                                                          : FixFile(name, options, settings, keepSourceLines,
                                                                    options.fixes == Fixes::Shown ? ResponseChecker::DiagnosticSink([](const Diagnostic&) {}) : take,
                                                                    changed);
            wouldChange = wouldChange || changed;
            unique.check(name, settings, watched, codePage, take);
            if (reason) {
                ReportError(kTool, name + ": " + *reason);
                unreadable.push_back({name, *reason});
            } else if (checkstyle) {
                // Opens an element for a file that had no problem; for one that had, the element
                // is already open and nothing is printed.
                checkstyle->checked(name);
            }
        }
    }
    // Runs even when no file had a problem, since the machine formats need their closing part to
    // be complete documents. The count at the end is for a person at a terminal, not for scripts.
    if (json)
        json->finish(unreadable);
    else if (sarif)
        sarif->finish(unreadable);
    else if (gitlab)
        gitlab->finish(unreadable);
    else if (checkstyle)
        checkstyle->finish(unreadable);
    else if (options.format == Format::Text && style.showSource)
        PrintCount(errors, warnings, style);
    // For --diff, 1 means that a file would change, whatever problems its files have.
    if (options.fixes == Fixes::Shown)
        return !unreadable.empty() ? kTrouble : wouldChange ? kProblems : kClean;
    const bool failed = errors != 0 || (options.warningsAsErrors && warnings != 0);
    // Trouble outranks problems: one unreadable file among others with errors gives 2, not 1, as
    // the result does not cover everything asked for.
    return !unreadable.empty() ? kTrouble : failed ? kProblems : kClean;
}
