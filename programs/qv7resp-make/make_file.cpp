#include "make_file.h"

#include "core/base/files.h"
#include "core/base/output_failure_text.h"
#include "core/base/output_file.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/nearest_name.h"
#include "core/catalog/product_catalog.h"
#include "core/document/draft_changes.h"
#include "core/read/secret_text.h"
#include "core/rules/install_directory_rules.h"
#include "core/rules/text_rules.h"
#include "locale_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An earlier file with this many problems is refused whatever the rest holds; reading on would
// only keep more of them.
constexpr std::size_t kProblemLimit = 100;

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

// `localeText` in the code page; when the code page cannot hold it, a refusal about `about`
// naming `what` and, unless it is to be kept from the messages, the text as given.
std::optional<std::string> InCodePage(const std::string& localeText, const std::string& about, const char* what, Refusals& refusals,
                                      std::optional<std::string> shown = std::nullopt)
{
    std::optional<std::string> converted = LocaleToCodePage(localeText, refusals.codePage);
    const std::string text = shown.value_or(localeText);
    if (!converted)
        refusals.errors.push_back({about, std::string(what) + (text.empty() ? "" : " " + Quoted(text)) + " cannot be written in code page " +
                                              std::to_string(refusals.codePage.codePage())});
    return converted;
}

// Changes the draft as the command line says; what cannot be is added to `refusals`.
void ApplyOptions(const Options& o, Draft& draft, Refusals& refusals)
{
    const std::optional<ULONG> before = draft.edition;
    if (o.edition) {
        if (const std::optional<std::string> name = InCodePage(*o.edition, "edition", "the edition", refusals)) {
            draft.edition = FindEdition(*name);
            // A name the catalogue lacks is a mistake of the command line, not a value refused.
            if (!draft.edition)
                refusals.unknown("edition", "unknown edition " + Quoted(*o.edition) + Suggested(*name, EditionShortNames(~0u), "--list editions"));
        }
    }
    if (!draft.edition)
        return;
    const ULONG edition = *draft.edition;
    if (!o.components.empty()) {
        draft.components = 0;
        for (const std::string& localeName : o.components) {
            const std::optional<std::string> name = InCodePage(localeName, "components", "the component", refusals);
            if (!name)
                continue;
            if (const std::optional<ULONG> component = FindComponent(*name, edition))
                draft.components |= *component;
            else if (IsComponentOfAnyEdition(*name))
                // A name the catalogue has, for another edition: refused, as another edition's keyword is.
                refusals.add("components", "the component " + Quoted(*name) + " is not offered by " + EditionShortName(edition) + "; see --list components " +
                             Quoted(EditionShortName(edition)));
            else
                refusals.unknown("components", Quoted(localeName) + " is not a component of " + EditionShortName(edition) +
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
                refusals.warn(why + "; dropped");
            else
                refusals.add("components", why + " (give --drop-inapplicable to drop it)");
            draft.components &= ~bit;
        }
    }
    if (o.noDirectory)
        draft.directory.reset();
    if (o.directory) {
        if (const std::optional<std::string> directory = InCodePage(*o.directory, "directory", "the directory", refusals)) {
            // As the dialog does: leading spaces go, trailing ones stay in the file.
            draft.directory = directory->substr(std::min(directory->find_first_not_of(' '), directory->size()));
        }
    }
    if (draft.directory) {
        if (const std::optional<TextFault> fault = FindTextFault(*draft.directory, refusals.codePage))
            refusals.add("directory", "invalid install directory " + Quoted(*draft.directory) + ": " + fault->description);
        else if (const std::optional<DirectoryProblem> problem = FindDirectoryProblem(*draft.directory, refusals.codePage.leadBytes());
                 problem && (o.directory || !Silences(draft, "FILE", CheckRule::Directory)))
            refusals.add("directory", "invalid install directory " + Quoted(*draft.directory) + ": " + problem->description);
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
        if (const std::optional<std::string> value = InCodePage(setting.substr(equals + 1), keyword, what.c_str(), refusals, shown))
            draft.values[*row] = *value;
    }
    // Every value, the earlier file's too, against the edition and the final MAXAGENTS.
    for (auto it = draft.values.begin(); it != draft.values.end();) {
        const KeywordEntry& entry = KeywordCatalog[it->first];
        if (!AppliesToEdition(entry, ProductCatalog[edition].keywordBit)) {
            const std::string why = std::string(entry.name) + " does not apply to " + EditionShortName(edition);
            if (o.dropInapplicable && given.count(it->first) == 0) {
                refusals.warn(why + "; dropped");
                it = draft.values.erase(it);
                continue;
            }
            const bool droppable = before && *before != edition && given.count(it->first) == 0;
            refusals.add(droppable ? "edition" : entry.name, why + (droppable && !o.dropInapplicable ? " (give --drop-inapplicable to drop it)" : ""));
        } else if (const std::optional<std::string> why = ValueRefusal(draft, it->first, it->second, refusals.codePage)) {
            refusals.add(entry.name, *why);
        }
        ++it;
    }
}

}  // namespace

void Refusals::add(const std::string& about, const std::string& codePageText)
{
    errors.push_back({about, CodePageToLocale(codePageText, codePage)});
}

void Refusals::unknown(const std::string& about, const std::string& localeText)
{
    if (unknownName)
        unknownName(about, localeText);
    else
        errors.push_back({about, localeText});
}

void Refusals::warn(const std::string& codePageText)
{
    warnings.push_back(CodePageToLocale(codePageText, codePage));
}

std::string Suggested(const std::string& misspelt, const std::vector<std::string>& names, const std::string& list)
{
    const std::optional<std::string> near = NearestName(misspelt, names);
    return near ? "; did you mean " + Quoted(*near) + "?" : "; see " + list;
}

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

// The largest value file read: far more than any keyword's value takes, far less than a mistake
// such as /dev/zero would fill memory with.
constexpr std::size_t kLargestValueFile = 65536;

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

bool ReportEarlierFile(const std::string& path, const EarlierFile& earlier, const CodePageText& codePage)
{
    const ReadBack& read = earlier.read;
    for (const Diagnostic& d : read.problems) {
        if (d.severity == Severity::Error)
            std::fprintf(stderr, "%s:%zu:%zu: error: %s [%s]\n", path.c_str(), d.line, d.column, d.message.c_str(), TextOf(d.rule).name);
    }
    if (!read.usable)
        return false;
    for (const UnplacedLine& line : read.unplaced)
        ReportError(kTool, path + ":" + std::to_string(line.line) + ": " + Quoted(CodePageToLocale(line.text, codePage)) +
                               " has no place in the file written (" + line.why + "); remove the line");
    return read.unplaced.empty();
}

bool MadeFile::write(std::FILE* stream, bool hideSecrets) const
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

std::optional<MadeFile> MakeFile(const Options& o, const EarlierFile* earlier, Refusals& refusals)
{
    MadeFile made{earlier ? earlier->read.draft : DefaultDraft(), std::nullopt};
    // What the earlier file said, for the changes to it: its comments stay in its lines (and in
    // the draft, which a --reformat writes them from), so a copy needs none of them.
    Draft said;
    if (earlier) {
        KeptComments comments = std::move(made.draft.comments);
        said = made.draft;
        made.draft.comments = std::move(comments);
    }
    ApplyOptions(o, made.draft, refusals);
    if (!made.draft.edition && refusals.errors.empty())
        refusals.errors.push_back({"edition", "no edition: give --edition or --from"});
    if (!refusals.errors.empty())
        return std::nullopt;
    if (o.show)
        return made;  // what the file says, not how
    if (earlier && !o.reformat) {
        const DraftChanges changes = ChangesToDraft(earlier->document, said, made.draft, refusals.codePage);
        // An exception goes with the line it was written for.
        for (const std::size_t line : changes.exceptionsRemoved)
            refusals.warn(Quoted(std::string(earlier->document.line(line).text)) + " is left out: the line it stood before is not written");
        made.changed = changes.edits.empty() ? earlier->document : changes.edits.appliedTo(earlier->document);
    } else {
        // An exception is written only before the line it was written for.
        for (const std::string& comment : UnwrittenExceptions(made.draft))
            refusals.warn(Quoted(comment) + " is left out: the line it stood before is not written");
    }
    return made;
}

int WriteMadeFile(const std::string& path, const MadeFile& made, bool force, WriterCalls& calls, const ReplacedFileCheck& check)
{
    const ExistingFile existing = force ? ExistingFile::Replace : ExistingFile::Keep;
    // A file with a password is its owner's alone, as ssh wants of a private key.
    const OutputResult result = WriteOutputFile(path, existing, [&](std::FILE* stream) { return made.write(stream, false); },
                                                HoldsSecret(made.draft) ? Readers::OwnerOnly : Readers::AsUsual, calls, check);
    if (const std::optional<OutputFailure>& failure = result.failure) {
        // Only --force replaces a file; the tool says so in its own words.
        const bool kept = failure->reason == OutputFailure::Reason::Exists;
        ReportError(kTool, path + ": " + (kept ? "the file exists; give --force to replace it" : DescribeOutputFailure(*failure)));
        return kept ? kRefused : kTrouble;
    }
    // Saved, and so a success; the user is told what a crash may still do.
    if (result.folderNotSynced != 0)
        std::fprintf(stderr, "%s: warning: %s: %s\n", kTool.program, path.c_str(), DescribeFolderNotSynced(result.folderNotSynced).c_str());
    return kDone;
}
