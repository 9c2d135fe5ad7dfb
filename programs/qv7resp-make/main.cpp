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
#include "tool_support/catalog_json.h"
#include "files_from_table.h"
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

// The text is one printf format whose single %s takes the program's name, so a literal percent
// sign added to it has to be doubled.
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
        "                            input), one line end dropped: for passwords;\n"
        "                            with --values, {COLUMN} in PATH is the row's cell\n"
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
        "      --values=TABLE        write a file for each row of TABLE ('-': standard\n"
        "                            input), CSV with a header row or a JSON array of\n"
        "                            objects: a column a keyword, or edition,\n"
        "                            components, directory, cfgupdate, save-backup or\n"
        "                            output (the file's name); every row is checked\n"
        "                            before any file is written\n"
        "  -O, --output-folder=FOLDER\n"
        "                            where a table's files go (default: the current\n"
        "                            folder); names stay inside it\n"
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
    // WordOption answers the word's place in the list: with auto and manual, `auto` is 0 and gives
    // true, `manual` is 1 and gives false.
    return WordOption(kTool, option, text, {yes, no}) == 0;
}

// Collects the options first and checks how they combine only after the loop, so the order they
// are given in does not change which combinations are refused. Of a repeated single-valued option
// the last one counts; --component, --set and --set-file add up. A mistake ends the program here,
// before a catalogue or an earlier file is looked at.
Options ParseOptions(int argc, char** argv)
{
    // Options without a short letter start at 256, above any character getopt_long can return, so
    // they never collide with 'e', '?' or ':'.
    enum { kNoDirectory = 256, kCfgUpdate, kSaveBackup, kFrom, kDropInapplicable, kReformat, kForce, kCodePage, kSetFile, kShowSecrets, kFormat, kShow, kValues };
    // With a null third field getopt_long returns the fourth, so a long option and its short
    // letter reach the same case below. The row of zeros ends the table.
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
        {"values", required_argument, nullptr, kValues},
        {"output-folder", required_argument, nullptr, 'O'},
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
    // Keeps getopt_long from printing messages of its own; OptionError words them in the default
    // case.
    opterr = 0;
    // The leading ':' makes a missing argument come back as ':' instead of '?', so that it can be
    // told from an unknown option.
    for (int c; (c = getopt_long(argc, argv, ":e:c:d:s:o:O:l:hV", kLongOptions, nullptr)) != -1;) {
        switch (c) {
        case 'e': o.edition = optarg; break;
        case 'c': o.components.emplace_back(optarg); break;
        case 'd': o.directory = optarg; break;
        case kNoDirectory: o.noDirectory = true; break;
        case kCfgUpdate: o.cfgUpdate = ParseWord(optarg, "auto", "manual", "--cfgupdate"); break;
        case kSaveBackup: o.saveBackup = ParseWord(optarg, "yes", "no", "--save-backup"); break;
        case 's':
            // A keyword must stand before the '=', but the value may be empty: `NAME=` passes and
            // `=x` does not. ApplyOptions splits at the first '=' too, so `NAME=a=b` gives NAME
            // the value `a=b`.
            if (std::strchr(optarg, '=') == nullptr || optarg[0] == '=')
                UsageError(kTool, "invalid --set " + Quoted(optarg) + ": use KEYWORD=VALUE");
            o.settings.emplace_back(optarg);
            break;
        case kSetFile: {
            const char* equals = std::strchr(optarg, '=');
            // Unlike --set, nothing after the '=' is refused too, since an empty path names no
            // file. Only the first '=' divides: `NAME=dir/a=b` reads the file `dir/a=b`.
            if (equals == nullptr || equals == optarg || equals[1] == '\0')
                UsageError(kTool, "invalid --set-file " + Quoted(optarg) + ": use KEYWORD=PATH");
            o.settingFiles.emplace_back(std::string(optarg, static_cast<std::size_t>(equals - optarg)), std::string(equals + 1));
            // Counted after the new entry is added, so the second '-' is the one refused. Standard
            // input can be read through only once, and a second reader would get an empty value.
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
        case kValues: o.values = optarg; break;
        case 'O': o.outputFolder = optarg; break;
        case kForce: o.force = true; break;
        case kCodePage: o.codePage = CodePageOption(kTool, optarg); break;
        case 'l': o.list = optarg; break;
        // Place 1 in the list is json; `text` leaves the flag false, as if --format had not been
        // given.
        case kFormat: o.json = WordOption(kTool, "--format", optarg, {"text", "json"}) == 1; break;
        // Called for its check alone: json is the one word allowed, so its place in the list tells
        // nothing and only the flag is kept.
        case kShow: WordOption(kTool, "--show", optarg, {"json"}); o.show = true; break;
        // Ends at once, so options after --help are not looked at and the checks below the loop do
        // not run.
        case 'h': PrintUsage(); std::exit(kDone);
        case 'V': PrintVersion(kTool);
        default: OptionError(kTool, c, argv, kLongOptions);
        }
    }
    // getopt_long moves plain arguments behind the options as it goes, so in `--list components
    // NAME --format json` NAME is still found from optind on.
    for (int i = optind; i < argc; ++i)
        o.operands.emplace_back(argv[i]);
    if (o.directory && o.noDirectory)
        UsageError(kTool, "--directory and --no-directory exclude each other");
    // '-' is standard output, as it is standard input for --from and --set-file.
    if (o.output == "-")
        o.output.reset();
    // The loop refuses a second '-' among the --set-file values; this covers --from, which may
    // come before or after them.
    if (o.from == "-" && std::any_of(o.settingFiles.begin(), o.settingFiles.end(), [](const auto& file) { return file.second == "-"; }))
        UsageError(kTool, "standard input gives --from or one --set-file value, not both");
    if (o.values) {
        // `--output=-` has been cleared above and so counts as not given: it is accepted beside
        // --values, and beside --show further down.
        if (o.output)
            UsageError(kTool, "--values writes a file a row: give -O FOLDER or an output column, not --output");
        if (o.show)
            UsageError(kTool, "--show prints what one file says; --values writes a file a row");
        const auto fromStandardInput = [](const auto& file) { return file.second == "-"; };
        // The third reader of standard input. With the two checks before it, at most one of the
        // table, the earlier file and a --set-file value can be '-'.
        if (*o.values == "-" && (o.from == "-" || std::any_of(o.settingFiles.begin(), o.settingFiles.end(), fromStandardInput)))
            UsageError(kTool, "standard input gives the --values table or one other file, not both");
    } else if (o.outputFolder) {
        UsageError(kTool, "-O is the folder of a --values table's files; give --values or --output");
    }
    if (o.reformat && !o.from)
        UsageError(kTool, "--reformat lays out a --from file; give --from");
    if (o.show && o.output)
        UsageError(kTool, "--show prints what the file says, --output writes it: give one");
    // Only json is caught: `--format=text` without --list is let through, because it leaves the
    // flag as it was.
    if (o.json && !o.list)
        UsageError(kTool, "--format is the form of a --list");
    // Operands belong to --list alone; List and EditionOperand check how many each kind of list
    // takes.
    if (!o.list && !o.operands.empty())
        UsageError(kTool, "unexpected argument " + Quoted(o.operands.front()));
    return o;
}

// The edition that --list names after it; a missing or unknown one ends the program.
ULONG EditionOperand(const Options& o, const CodePageText& codePage)
{
    // Neither none nor two will do: a long name with spaces has to be quoted to arrive as one
    // operand.
    if (o.operands.size() != 1)
        UsageError(kTool, "--list=" + *o.list + " needs one EDITION");
    // Catalogue names are compared in the code page, so the operand is converted first. One that
    // the code page cannot hold is treated as an unknown edition, and the message repeats it as it
    // was typed.
    const std::optional<std::string> name = LocaleToCodePage(o.operands.front(), codePage);
    const std::optional<ULONG> edition = name ? FindEdition(*name) : std::nullopt;
    if (!edition)
        UsageError(kTool, "unknown edition " + Quoted(o.operands.front()) + Suggested(o.operands.front(), EditionShortNames(~0u), "--list editions"));
    return *edition;
}

// Prints one list from the built-in catalogues. An EDITION that is missing or unknown ends the
// program inside EditionOperand, before a line of the list is printed.
int List(const Options& o, const CodePageText& codePage)
{
    // In the order of the words given to WordOption below, whose answer is compared with these; a
    // new kind of list has to be added at the same place in both.
    enum { kEditions, kComponents, kKeywords };
    const std::size_t what = WordOption(kTool, "--list", o.list->c_str(), {"editions", "components", "keywords"});
    // The other two kinds have their operands checked by EditionOperand, which this one does not
    // call.
    if (what == kEditions && !o.operands.empty())
        UsageError(kTool, "--list=editions takes no EDITION");
    if (o.json) {
        // Only the chosen branch is evaluated, so EditionOperand asks for an EDITION only where
        // the list needs one.
        const nlohmann::json list = what == kEditions    ? EditionsJson(codePage)
                                    : what == kComponents ? ComponentsJson(EditionOperand(o, codePage), codePage)
                                                          : KeywordsJson(EditionOperand(o, codePage), codePage);
        // Printed as dump gives it, indented by two, without the conversion to the locale that the
        // text lists go through.
        std::printf("%s\n", list.dump(2).c_str());
        return kDone;
    }
    if (what == kEditions) {
        // A row whose longNameId is 0 ends the catalogue. The row number is what the rest of the
        // program uses as the edition.
        for (ULONG row = 0; ProductCatalog[row].longNameId != 0; ++row)
            std::printf("%s\t%s\n", CodePageToLocale(EditionShortName(row), codePage).c_str(),
                        CodePageToLocale(EditionLongName(row), codePage).c_str());
    } else if (what == kComponents) {
        for (const std::string& name : ComponentNames(ProductCatalog[EditionOperand(o, codePage)].componentMask))
            std::printf("%s\n", CodePageToLocale(name, codePage).c_str());
    } else {
        // Looked up once, ahead of the loop, rather than for each keyword.
        const ULONG edition = EditionOperand(o, codePage);
        // An entry without a name ends the catalogue.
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

}  // namespace

// Takes the locale, parses, then goes one of three ways: a list, a file for each row of a table,
// or a single file. The single file is made whole in memory by MakeFile before any of it is
// written, so a refused value leaves no output behind.
int main(int argc, char** argv)
{
    // LocaleCharset asks for the character set this sets, so it must come before the first
    // conversion. Without it the program would stay in the C locale, and all text would be taken
    // as UTF-8. Only the character type is taken; number formats stay those of C.
    std::setlocale(LC_CTYPE, "");
    // A write past the file-size limit fails with EFBIG and is reported, instead of ending us.
    std::signal(SIGXFSZ, SIG_IGN);
    // Set up ahead of ParseOptions, because --help prints and exits in there.
    CheckStandardOutputAtExit(kTool, kTrouble);
    Options o = ParseOptions(argc, argv);
    // 0 stands for no --code-page given.
    const CodePageText codePage(o.codePage != 0 ? o.codePage : CodePageOfEnvironment());
    // Ahead of the check for an edition, since a list needs neither --edition nor --from.
    if (o.list)
        return List(o, codePage);
    // With --values the edition may come from a column. Passing here does not prove there is an
    // edition: an earlier file may name none, and MakeFile then refuses it.
    if (!o.edition && !o.from && !o.values)
        UsageError(kTool, "no edition: give --edition or --from");

    // Stays empty without --from; MakeFile gets a null pointer then and starts from the default
    // draft.
    std::optional<EarlierFile> earlier;
    if (o.from) {
        // Two kinds of failure are kept apart: a file that cannot be read gives kTrouble, one
        // whose contents cannot be used or carried over gives kRefused. Both functions have
        // printed their messages by the time they return.
        earlier = ReadEarlierFile(*o.from, codePage, o.reformat);
        if (!earlier)
            return kTrouble;
        if (!ReportEarlierFile(*o.from, *earlier, codePage))
            return kRefused;
    }
    // Goes before the --set-file files are read, because with a table their paths may hold
    // {COLUMN} and differ from row to row.
    if (o.values)
        return MakeFilesFromTable(o, earlier ? &*earlier : nullptr, codePage);

    // Values from files, so that a password never stands in the command line others can read.
    for (const auto& [keyword, path] : o.settingFiles) {
        // ReadValueFile drops one line end, so a file holding `abc` and a newline gives `abc`; a
        // second newline would stay in the value.
        const std::optional<std::string> value = ReadValueFile(keyword, path);
        if (!value)
            return kTrouble;
        // Joined into the form --set gives, and split again at the first '=', so a value may hold
        // '=' itself. Coming after the --set entries, it wins over one for the same keyword:
        // `--set A=1 --set-file A=f`, with 2 in f, ends as A=2, whichever was typed first.
        o.settings.push_back(keyword + "=" + *value);
    }

    // The function makes an unknown edition or component a usage error that ends the program from
    // inside MakeFile. Without it, Refusals::unknown would put the name among the errors, and the
    // status would be that of a refused value.
    Refusals refusals{codePage, [](const std::string&, const std::string& text) { UsageError(kTool, text); }, {}, {}};
    const std::optional<MadeFile> made = MakeFile(o, earlier ? &*earlier : nullptr, refusals);
    // Printed before the errors and also when the file is refused, so that what was dropped is
    // known either way.
    for (const std::string& warning : refusals.warnings)
        std::fprintf(stderr, "%s: warning: %s\n", kTool.program, warning.c_str());
    if (!made) {
        // MakeFile gathers its refusals instead of stopping at the first, so one run shows them
        // together.
        for (const Refusal& error : refusals.errors)
            ReportError(kTool, error.text);
        return kRefused;
    }
    // MakeFile has returned early for --show, with the draft but no edited lines, so only the
    // draft may be used here. DraftJson is told of --show-secrets alone, whether or not standard
    // output is a terminal.
    if (o.show) {
        std::printf("%s\n", DraftJson(made->draft, codePage, o.showSecrets).dump(2).c_str());
        return kDone;
    }
    // Passwords are hidden only on a terminal: redirected or piped output gets them whole, or the
    // file it makes could not be used.
    if (!o.output) {
        // A preview on a terminal may be seen over the shoulder or kept in a scroll-back.
        if (!made->write(stdout, !o.showSecrets && isatty(STDOUT_FILENO) != 0)) {
            // MadeFile::write flushes before it answers, so a full disk shows up here and not only
            // at exit.
            ReportError(kTool, std::string("standard output: ") + std::strerror(errno));
            return kTrouble;
        }
        return kDone;
    }
    // Gives kRefused when the file exists and --force was not given, kTrouble for other failures.
    // Passwords are written in full, --show-secrets or not.
    return WriteMadeFile(*o.output, *made, o.force);
}
