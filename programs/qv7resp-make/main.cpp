// qv7resp-make: writes, re-opens and completes response files from a script.
#include "core/base/code_page.h"
#include "core/base/code_page_text.h"
#include "core/base/files.h"
#include "core/base/output_failure_text.h"
#include "core/base/output_file.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/nearest_name.h"
#include "core/catalog/product_catalog.h"
#include "core/catalog/value_rules.h"
#include "core/choice/response_choice.h"
#include "core/document/draft_changes.h"
#include "core/draft/draft.h"
#include "core/read/secret_text.h"
#include "core/rules/install_directory_rules.h"
#include "core/rules/text_rules.h"
#include "catalog_json.h"
#include "locale_text.h"
#include "tool_support/command_line.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr ToolName kTool = {"qv7resp-make", "1.0"};

// As every tool of the family answers: 1 for what was refused, 2 for a mistake of the command line
// and for a file that cannot be read or written.
enum ExitStatus { kDone = 0, kRefused = 1, kTrouble = 2 };

// An earlier file with this many problems is refused whatever the rest holds; reading on would
// only keep more of them.
constexpr std::size_t kProblemLimit = 100;

struct Options {
    std::optional<std::string> edition;
    std::vector<std::string> components;
    std::optional<std::string> directory;
    bool noDirectory = false;
    std::optional<bool> cfgUpdate;
    std::optional<bool> saveBackup;
    std::vector<std::string> settings;
    std::vector<std::pair<std::string, std::string>> settingFiles;  // KEYWORD, PATH
    bool showSecrets = false;
    std::optional<std::string> from;
    bool dropInapplicable = false;
    bool reformat = false;
    std::optional<std::string> output;
    bool force = false;
    std::optional<std::string> list;
    bool json = false;          // --format=json: a list as JSON
    bool show = false;          // --show=json: what the file says, instead of the file
    std::vector<std::string> operands;
    ULONG codePage = 0;
};

void PrintUsage()
{
    std::printf(
        "Usage: %s [OPTION]...\n"
        "Write an OXM QV7 response file from the command line, as the qv7resp dialog\n"
        "does.\n"
        "\n"
        "The choice:\n"
        "  -e, --edition=NAME        the edition, by short or long name (see --list\n"
        "                            editions)\n"
        "  -c, --component=NAME      a component to install; repeat for more\n"
        "  -d, --directory=PATH      the install directory (default C:\\ROZAVA)\n"
        "      --no-directory        write no FILE line\n"
        "      --cfgupdate=WORD      CFGUPDATE: auto (the default) or manual\n"
        "      --save-backup=WORD    SAVEBACKUP: yes or no (the default)\n"
        "  -s, --set=KEYWORD=VALUE   fill in a configuration keyword; repeat for more\n"
        "      --set-file=KEYWORD=PATH\n"
        "                            fill it in from the file PATH ('-': standard\n"
        "                            input), one line end dropped: for passwords\n"
        "      --from=FILE           start from an existing response file ('-':\n"
        "                            standard input)\n"
        "      --drop-inapplicable   drop the components and keywords a newly chosen\n"
        "                            edition lacks, with a warning\n"
        "      --reformat            lay the --from file out again as a new file is,\n"
        "                            instead of changing only the lines the options\n"
        "                            change\n"
        "\n"
        "Output:\n"
        "  -o, --output=FILE         write FILE (else, or with '-', standard output),\n"
        "                            never in part\n"
        "      --force               replace an existing FILE, keeping its permissions\n"
        "      --show-secrets        show passwords in a preview on a terminal\n"
        "      --code-page=CP        write in code page 437, 932, 936, 949 or 950\n"
        "                            instead of the one the locale gives\n"
        "  -l, --list=editions       list the editions, in the catalogue's order\n"
        "  -l, --list=components EDITION\n"
        "                            list an edition's components\n"
        "  -l, --list=keywords EDITION\n"
        "                            list an edition's keywords with their ranges\n"
        "      --format=FORMAT       'text' (the default) or 'json': the list as JSON\n"
        "      --show=json           print what the file says (edition, components,\n"
        "                            directory, options, values) as JSON instead of\n"
        "                            the file\n"
        "  -h, --help                show this help and exit\n"
        "  -V, --version             show the version and exit\n"
        "\n"
        "Exit status: 0 on success, 1 when a value is refused (a name of another\n"
        "edition among them) or FILE exists, 2 for a usage error (an unknown option,\n"
        "word or name among them), a file that cannot be read or an output that\n"
        "cannot be written.\n",
        kTool.program);
}

// An option's two words, in any case: true for the first.
bool ParseWord(const char* text, const char* yes, const char* no, const char* option)
{
    return WordOption(kTool, option, text, {yes, no}) == 0;
}

Options ParseOptions(int argc, char** argv)
{
    enum { kNoDirectory = 256, kCfgUpdate, kSaveBackup, kFrom, kDropInapplicable, kReformat, kForce, kCodePage, kSetFile, kShowSecrets, kFormat, kShow };
    static const option kLongOptions[] = {
        {"edition", required_argument, nullptr, 'e'},
        {"component", required_argument, nullptr, 'c'},
        {"directory", required_argument, nullptr, 'd'},
        {"no-directory", no_argument, nullptr, kNoDirectory},
        {"cfgupdate", required_argument, nullptr, kCfgUpdate},
        {"save-backup", required_argument, nullptr, kSaveBackup},
        {"set", required_argument, nullptr, 's'},
        {"set-file", required_argument, nullptr, kSetFile},
        {"show-secrets", no_argument, nullptr, kShowSecrets},
        {"from", required_argument, nullptr, kFrom},
        {"drop-inapplicable", no_argument, nullptr, kDropInapplicable},
        {"reformat", no_argument, nullptr, kReformat},
        {"output", required_argument, nullptr, 'o'},
        {"force", no_argument, nullptr, kForce},
        {"code-page", required_argument, nullptr, kCodePage},
        {"list", required_argument, nullptr, 'l'},
        {"format", required_argument, nullptr, kFormat},
        {"show", required_argument, nullptr, kShow},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    Options o;
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, ":e:c:d:s:o:l:hV", kLongOptions, nullptr)) != -1;) {
        switch (c) {
        case 'e': o.edition = optarg; break;
        case 'c': o.components.emplace_back(optarg); break;
        case 'd': o.directory = optarg; break;
        case kNoDirectory: o.noDirectory = true; break;
        case kCfgUpdate: o.cfgUpdate = ParseWord(optarg, "auto", "manual", "--cfgupdate"); break;
        case kSaveBackup: o.saveBackup = ParseWord(optarg, "yes", "no", "--save-backup"); break;
        case 's':
            if (std::strchr(optarg, '=') == nullptr || optarg[0] == '=')
                UsageError(kTool, "invalid --set " + Quoted(optarg) + ": use KEYWORD=VALUE");
            o.settings.emplace_back(optarg);
            break;
        case kSetFile: {
            const char* equals = std::strchr(optarg, '=');
            if (equals == nullptr || equals == optarg || equals[1] == '\0')
                UsageError(kTool, "invalid --set-file " + Quoted(optarg) + ": use KEYWORD=PATH");
            o.settingFiles.emplace_back(std::string(optarg, static_cast<std::size_t>(equals - optarg)), std::string(equals + 1));
            if (o.settingFiles.back().second == "-" &&
                std::count_if(o.settingFiles.begin(), o.settingFiles.end(), [](const auto& file) { return file.second == "-"; }) > 1)
                UsageError(kTool, "standard input gives one --set-file value; give the others from files");
            break;
        }
        case kShowSecrets: o.showSecrets = true; break;
        case kFrom: o.from = optarg; break;
        case kDropInapplicable: o.dropInapplicable = true; break;
        case kReformat: o.reformat = true; break;
        case 'o': o.output = optarg; break;
        case kForce: o.force = true; break;
        case kCodePage: o.codePage = CodePageOption(kTool, optarg); break;
        case 'l': o.list = optarg; break;
        case kFormat: o.json = WordOption(kTool, "--format", optarg, {"text", "json"}) == 1; break;
        case kShow: WordOption(kTool, "--show", optarg, {"json"}); o.show = true; break;
        case 'h': PrintUsage(); std::exit(kDone);
        case 'V': PrintVersion(kTool);
        default: OptionError(kTool, c, argv, kLongOptions);
        }
    }
    for (int i = optind; i < argc; ++i)
        o.operands.emplace_back(argv[i]);
    if (o.directory && o.noDirectory)
        UsageError(kTool, "--directory and --no-directory exclude each other");
    // '-' is standard output, as it is standard input for --from and --set-file.
    if (o.output == "-")
        o.output.reset();
    if (o.from == "-" && std::any_of(o.settingFiles.begin(), o.settingFiles.end(), [](const auto& file) { return file.second == "-"; }))
        UsageError(kTool, "standard input gives --from or one --set-file value, not both");
    if (o.reformat && !o.from)
        UsageError(kTool, "--reformat lays out a --from file; give --from");
    if (o.show && o.output)
        UsageError(kTool, "--show prints what the file says, --output writes it: give one");
    if (o.json && !o.list)
        UsageError(kTool, "--format is the form of a --list");
    if (!o.list && !o.operands.empty())
        UsageError(kTool, "unexpected argument " + Quoted(o.operands.front()));
    return o;
}

// "; did you mean "NAME"?" when a name is near enough to `misspelt` to be meant; else "; see " and
// where to find the names.
std::string Suggested(const std::string& misspelt, const std::vector<std::string>& names, const std::string& list)
{
    const std::optional<std::string> near = NearestName(misspelt, names);
    return near ? "; did you mean " + Quoted(*near) + "?" : "; see " + list;
}

std::vector<std::string> KeywordNames()
{
    std::vector<std::string> names;
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry)
        names.emplace_back(entry->name);
    return names;
}

bool IsComponentOfAnyEdition(const std::string& name)
{
    for (ULONG row = 0; ProductCatalog[row].longNameId != 0; ++row) {
        if (FindComponent(name, row))
            return true;
    }
    return false;
}

// Collects the refusals, so that every one is reported before anything is written.
struct Refusals {
    const CodePageText& codePage;
    std::vector<std::string> errors;
    void add(const std::string& codePageText) { errors.push_back(CodePageToLocale(codePageText, codePage)); }
};

void Warn(const std::string& codePageText, const CodePageText& codePage)
{
    std::fprintf(stderr, "%s: warning: %s\n", kTool.program, CodePageToLocale(codePageText, codePage).c_str());
}

// `localeText` in the code page; when the code page cannot hold it, a refusal naming `what` and,
// unless it is to be kept from the messages, the text as given.
std::optional<std::string> InCodePage(const std::string& localeText, const char* what, Refusals& refusals,
                                      std::optional<std::string> shown = std::nullopt)
{
    std::optional<std::string> converted = LocaleToCodePage(localeText, refusals.codePage);
    const std::string text = shown.value_or(localeText);
    if (!converted)
        refusals.errors.push_back(std::string(what) + (text.empty() ? "" : " " + Quoted(text)) + " cannot be written in code page " +
                                  std::to_string(refusals.codePage.codePage()));
    return converted;
}

// The edition that --list names after it; a missing or unknown one ends the program.
ULONG EditionOperand(const Options& o, const CodePageText& codePage)
{
    if (o.operands.size() != 1)
        UsageError(kTool, "--list=" + *o.list + " needs one EDITION");
    const std::optional<std::string> name = LocaleToCodePage(o.operands.front(), codePage);
    const std::optional<ULONG> edition = name ? FindEdition(*name) : std::nullopt;
    if (!edition)
        UsageError(kTool, "unknown edition " + Quoted(o.operands.front()) + Suggested(o.operands.front(), EditionShortNames(~0u), "--list editions"));
    return *edition;
}

int List(const Options& o, const CodePageText& codePage)
{
    enum { kEditions, kComponents, kKeywords };
    const std::size_t what = WordOption(kTool, "--list", o.list->c_str(), {"editions", "components", "keywords"});
    if (what == kEditions && !o.operands.empty())
        UsageError(kTool, "--list=editions takes no EDITION");
    if (o.json) {
        const nlohmann::json list = what == kEditions    ? EditionsJson(codePage)
                                    : what == kComponents ? ComponentsJson(EditionOperand(o, codePage), codePage)
                                                          : KeywordsJson(EditionOperand(o, codePage), codePage);
        std::printf("%s\n", list.dump(2).c_str());
        return kDone;
    }
    if (what == kEditions) {
        for (ULONG row = 0; ProductCatalog[row].longNameId != 0; ++row)
            std::printf("%s\t%s\n", CodePageToLocale(EditionShortName(row), codePage).c_str(),
                        CodePageToLocale(EditionLongName(row), codePage).c_str());
    } else if (what == kComponents) {
        for (const std::string& name : ComponentNames(ProductCatalog[EditionOperand(o, codePage)].componentMask))
            std::printf("%s\n", CodePageToLocale(name, codePage).c_str());
    } else {
        const ULONG edition = EditionOperand(o, codePage);
        for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry) {
            if (!AppliesToEdition(*entry, ProductCatalog[edition].keywordBit))
                continue;
            char range[kRangeTextSize];
            RangeTextOf(*entry, range, sizeof range);
            std::printf("%s\t%s\n", entry->name, CodePageToLocale(range, codePage).c_str());
        }
    }
    return kDone;
}

struct EarlierFile {
    ReadBack read;
    ResponseDocument document;  // its lines, byte for byte
};

// The earlier file named by --from, read in pieces through the draft reader. Nothing when it
// cannot be read; the reason is then on standard error.
std::optional<EarlierFile> ReadEarlierFile(const std::string& path, const CodePageText& codePage, bool reformat)
{
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    DraftReader reader(codePage.codePage(), kProblemLimit, reformat ? DraftReader::Comments::All : DraftReader::Comments::ExceptionsOnly);
    std::string bytes;
    if (struct stat status {}; fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    if (fd >= 0) {
        error = ReadInPieces(fd, [&](const char* piece, std::size_t size) {
            bytes.append(piece, size);
            return reader.feed(piece, size);
        });
        if (!standardInput)
            close(fd);
    }
    if (error != 0) {
        ReportError(kTool, path + ": " + std::strerror(error));
        return std::nullopt;
    }
    return EarlierFile{reader.finish(), ResponseDocument::FromBytes(std::move(bytes))};
}

// The bytes of the file to write: the earlier file with only the lines changed that the command
// line changes, or, without one or with --reformat, the file as the writer lays it out.
struct Output {
    std::optional<ResponseDocument> changed;  // the earlier file, changed
    const Draft& draft;

    bool write(std::FILE* stream, bool hideSecrets) const
    {
        if (!changed)
            return WriteDraft(draft, stream, hideSecrets);
        if (!hideSecrets) {
            const std::string& bytes = changed->bytes();
            return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0 && !std::ferror(stream);
        }
        for (const DocumentLine& line : changed->lines()) {
            const std::string shown = WithSecretHidden(line.text).append(BytesOf(line.end));
            if (std::fwrite(shown.data(), 1, shown.size(), stream) != shown.size())
                return false;
        }
        return std::fflush(stream) == 0 && !std::ferror(stream);
    }
};

// The largest value file read: far more than any keyword's value takes, far less than a mistake
// such as /dev/zero would fill memory with.
constexpr std::size_t kLargestValueFile = 65536;

// The value a --set-file names: the file's bytes ('-': standard input) without one line end at
// the end. Nothing when it cannot be read; the reason is then on standard error.
std::optional<std::string> ReadValueFile(const std::string& keyword, const std::string& path)
{
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    std::string value;
    bool tooLong = false;
    if (fd >= 0) {
        error = ReadInPieces(fd, [&](const char* bytes, std::size_t size) {
            tooLong = value.size() + size > kLargestValueFile;
            if (!tooLong)
                value.append(bytes, size);
            return !tooLong;
        });
        if (!standardInput)
            close(fd);
    }
    const std::string shown = standardInput ? "standard input" : path;
    if (error != 0 || tooLong) {
        ReportError(kTool, shown + " (--set-file " + keyword + "): " +
                               (tooLong ? "longer than " + std::to_string(kLargestValueFile) + " bytes" : std::strerror(error)));
        return std::nullopt;
    }
    if (!value.empty() && value.back() == '\n') {
        value.pop_back();
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
    }
    return value;
}

// Changes the draft as the command line says; what cannot be is added to `refusals`.
void ApplyOptions(const Options& o, Draft& draft, Refusals& refusals)
{
    const std::optional<ULONG> before = draft.edition;
    if (o.edition) {
        if (const std::optional<std::string> name = InCodePage(*o.edition, "the edition", refusals)) {
            draft.edition = FindEdition(*name);
            // A name the catalogue lacks is a mistake of the command line, not a value refused.
            if (!draft.edition)
                UsageError(kTool, "unknown edition " + Quoted(*o.edition) + Suggested(*name, EditionShortNames(~0u), "--list editions"));
        }
    }
    if (!draft.edition)
        return;
    const ULONG edition = *draft.edition;
    if (!o.components.empty()) {
        draft.components = 0;
        for (const std::string& localeName : o.components) {
            const std::optional<std::string> name = InCodePage(localeName, "the component", refusals);
            if (!name)
                continue;
            if (const std::optional<ULONG> component = FindComponent(*name, edition))
                draft.components |= *component;
            else if (IsComponentOfAnyEdition(*name))
                // A name the catalogue has, for another edition: refused, as another edition's keyword is.
                refusals.add("the component " + Quoted(*name) + " is not offered by " + EditionShortName(edition) + "; see --list components " +
                             Quoted(EditionShortName(edition)));
            else
                UsageError(kTool, Quoted(localeName) + " is not a component of " + EditionShortName(edition) +
                                      Suggested(*name, ComponentNames(ProductCatalog[edition].componentMask),
                                                "--list components " + Quoted(EditionShortName(edition))));
        }
    } else if (before && *before != edition) {
        // Components of the earlier edition that the new one does not offer.
        for (ULONG bit = 1; bit != 0; bit <<= 1) {
            if ((draft.components & bit) == 0 || (ProductCatalog[edition].componentMask & bit) != 0)
                continue;
            const std::string why = "the component " + Quoted(ComponentNames(bit).front()) + " is not offered by " + EditionShortName(edition);
            if (o.dropInapplicable)
                Warn(why + "; dropped", refusals.codePage);
            else
                refusals.add(why + " (give --drop-inapplicable to drop it)");
            draft.components &= ~bit;
        }
    }
    if (o.noDirectory)
        draft.directory.reset();
    if (o.directory) {
        if (const std::optional<std::string> directory = InCodePage(*o.directory, "the directory", refusals)) {
            // As the dialog does: leading spaces go, trailing ones stay in the file.
            draft.directory = directory->substr(std::min(directory->find_first_not_of(' '), directory->size()));
        }
    }
    if (draft.directory) {
        if (const std::optional<TextFault> fault = FindTextFault(*draft.directory, refusals.codePage))
            refusals.add("invalid install directory " + Quoted(*draft.directory) + ": " + fault->description);
        else if (const std::optional<DirectoryProblem> problem = FindDirectoryProblem(*draft.directory, refusals.codePage.leadBytes());
                 problem && (o.directory || !Silences(draft, "FILE", CheckRule::Directory)))
            refusals.add("invalid install directory " + Quoted(*draft.directory) + ": " + problem->description);
    }
    if (o.cfgUpdate) {
        draft.cfgUpdate = *o.cfgUpdate;
        draft.cfgUpdateStated = true;
    }
    if (o.saveBackup) {
        draft.saveBackup = *o.saveBackup;
        draft.saveBackupStated = true;
    }

    std::set<std::size_t> given;  // the rows --set names: never dropped
    for (const std::string& setting : o.settings) {
        const std::size_t equals = setting.find('=');
        const std::string keyword = setting.substr(0, equals);
        const std::optional<std::size_t> row = FindKeyword(keyword);
        if (!row)
            UsageError(kTool, "unknown keyword " + Quoted(keyword) +
                                  Suggested(keyword, KeywordNames(), "--list keywords " + Quoted(CodePageToLocale(EditionShortName(edition), refusals.codePage))));
        given.insert(*row);
        // A secret is not repeated in the refusal.
        const bool secret = IsSecretKeyword(KeywordCatalog[*row]);
        const std::string what = secret ? "the value of " + keyword : std::string("the value");
        const std::string shown = secret ? std::string() : setting.substr(equals + 1);
        if (const std::optional<std::string> value = InCodePage(setting.substr(equals + 1), what.c_str(), refusals, shown))
            draft.values[*row] = *value;
    }
    // Every value, the earlier file's too, against the edition and the final MAXAGENTS.
    for (auto it = draft.values.begin(); it != draft.values.end();) {
        const KeywordEntry& entry = KeywordCatalog[it->first];
        if (!AppliesToEdition(entry, ProductCatalog[edition].keywordBit)) {
            const std::string why = std::string(entry.name) + " does not apply to " + EditionShortName(edition);
            if (o.dropInapplicable && given.count(it->first) == 0) {
                Warn(why + "; dropped", refusals.codePage);
                it = draft.values.erase(it);
                continue;
            }
            const bool droppable = before && *before != edition && given.count(it->first) == 0;
            refusals.add(why + (droppable && !o.dropInapplicable ? " (give --drop-inapplicable to drop it)" : ""));
        } else if (const std::optional<std::string> why = ValueRefusal(draft, it->first, it->second, refusals.codePage)) {
            refusals.add(*why);
        }
        ++it;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "");
    // A write past the file-size limit fails with EFBIG and is reported, instead of ending us.
    std::signal(SIGXFSZ, SIG_IGN);
    CheckStandardOutputAtExit(kTool, kTrouble);
    Options o = ParseOptions(argc, argv);
    const CodePageText codePage(o.codePage != 0 ? o.codePage : CodePageOfEnvironment());
    if (o.list)
        return List(o, codePage);
    if (!o.edition && !o.from)
        UsageError(kTool, "no edition: give --edition or --from");

    Draft draft = DefaultDraft();
    std::optional<EarlierFile> earlier;
    if (o.from) {
        earlier = ReadEarlierFile(*o.from, codePage, o.reformat);
        if (!earlier)
            return kTrouble;
        ReadBack& read = earlier->read;
        for (const Diagnostic& d : read.problems) {
            if (d.severity == Severity::Error)
                std::fprintf(stderr, "%s:%zu:%zu: error: %s [%s]\n", o.from->c_str(), d.line, d.column, d.message.c_str(),
                             TextOf(d.rule).name);
        }
        if (!read.usable)
            return kRefused;
        for (const UnplacedLine& line : read.unplaced)
            ReportError(kTool, *o.from + ":" + std::to_string(line.line) + ": " + Quoted(CodePageToLocale(line.text, codePage)) +
                                   " has no place in the file written (" + line.why + "); remove the line");
        if (!read.unplaced.empty())
            return kRefused;
        draft = std::move(earlier->read.draft);
    }
    // What the earlier file said, for the changes to it: its comments stay in its lines (and in
    // the draft, which a --reformat writes them from), so a copy needs none of them.
    Draft said;
    if (earlier) {
        KeptComments comments = std::move(draft.comments);
        said = draft;
        draft.comments = std::move(comments);
    }

    // Values from files, so that a password never stands in the command line others can read.
    for (const auto& [keyword, path] : o.settingFiles) {
        const std::optional<std::string> value = ReadValueFile(keyword, path);
        if (!value)
            return kTrouble;
        o.settings.push_back(keyword + "=" + *value);
    }

    Refusals refusals{codePage, {}};
    ApplyOptions(o, draft, refusals);
    if (!refusals.errors.empty()) {
        for (const std::string& error : refusals.errors)
            ReportError(kTool, error);
        return kRefused;
    }
    if (o.show) {
        std::printf("%s\n", DraftJson(draft, codePage, o.showSecrets).dump(2).c_str());
        return kDone;
    }
    Output output{std::nullopt, draft};
    if (earlier && !o.reformat) {
        const DraftChanges changes = ChangesToDraft(earlier->document, said, draft, codePage);
        // An exception goes with the line it was written for.
        for (const std::size_t line : changes.exceptionsRemoved)
            Warn(Quoted(std::string(earlier->document.line(line).text)) + " is left out: the line it stood before is not written", codePage);
        output.changed = changes.edits.empty() ? std::move(earlier->document) : changes.edits.appliedTo(earlier->document);
    } else {
        // An exception is written only before the line it was written for.
        for (const std::string& comment : UnwrittenExceptions(draft))
            Warn(Quoted(comment) + " is left out: the line it stood before is not written", codePage);
    }

    if (!o.output) {
        // A preview on a terminal may be seen over the shoulder or kept in a scroll-back.
        if (!output.write(stdout, !o.showSecrets && isatty(STDOUT_FILENO) != 0)) {
            ReportError(kTool, std::string("standard output: ") + std::strerror(errno));
            return kTrouble;
        }
        return kDone;
    }
    const ExistingFile existing = o.force ? ExistingFile::Replace : ExistingFile::Keep;
    // A file with a password is its owner's alone, as ssh wants of a private key.
    const OutputResult result = WriteOutputFile(*o.output, existing, [&](std::FILE* stream) { return output.write(stream, false); },
                                                HoldsSecret(draft) ? Readers::OwnerOnly : Readers::AsUsual);
    if (const std::optional<OutputFailure>& failure = result.failure) {
        // Only --force replaces a file; the tool says so in its own words.
        const bool kept = failure->reason == OutputFailure::Reason::Exists;
        ReportError(kTool, *o.output + ": " + (kept ? "the file exists; give --force to replace it" : DescribeOutputFailure(*failure)));
        return kept ? kRefused : kTrouble;
    }
    // Saved, and so a success; the user is told what a crash may still do.
    if (result.folderNotSynced != 0)
        std::fprintf(stderr, "%s: warning: %s: %s\n", kTool.program, o.output->c_str(), DescribeFolderNotSynced(result.folderNotSynced).c_str());
    return kDone;
}
