#include "qv7resp_edit/edit_document.h"

#include "core/base/byte_hash.h"
#include "core/base/files.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/nearest_name.h"
#include "core/catalog/product_catalog.h"
#include "core/document/draft_changes.h"
#include "core/read/response_header.h"
#include "core/read/response_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

EditDocument::EditDocument(ULONG codePage) : codePage_(std::make_unique<CodePageText>(codePage)), draft_(DefaultDraft())
{
    draft_.edition = FindEdition(kNewFileEdition);
}

EditDocument::EditDocument(ULONG codePage, const std::string& edition) : EditDocument(codePage)
{
    draft_.edition = FindEdition(edition);
}

std::variant<EditDocument, std::string> EditDocument::Open(const std::string& path, ULONG codePage)
{
    // Not blocking on a FIFO nobody writes, and a device or FIFO is refused: an endless source
    // would hold the window.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::string(std::strerror(errno));
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return std::string(S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file");
    }
    // No limit of problems: any file the checker reads opens, to be mended here.
    // The file's comments stay in its lines; the draft needs only its exceptions.
    DraftReader reader(codePage, 0, DraftReader::Comments::ExceptionsOnly);
    ByteHash hash;
    std::string content;
    const int failed = ReadInPieces(fd, [&](const char* bytes, std::size_t size) {
        hash.feed(bytes, size);
        content.append(bytes, size);
        return reader.feed(bytes, size);
    });
    const DiskFile disk = DiskFileOf(fd, path, hash.value());
    close(fd);
    if (failed != 0)
        return std::string(std::strerror(failed));
    ReadBack read = reader.finish();
    EditDocument document(codePage);
    document.openedRead_ = read.draft;
    document.draft_ = std::move(read.draft);
    document.path_ = path;
    document.disk_ = disk;
    document.opened_ = ResponseDocument::FromBytes(std::move(content));
    document.strays_.reserve(read.unplaced.size());
    for (UnplacedLine& line : read.unplaced) {
        const std::size_t number = line.line;
        document.unplacedLines_.push_back(number);
        std::string why = line.why;
        // A component's line listed for the name it gives: no edition to know it by, or none of
        // the edition's (a component given twice is listed for that, and keeps its reason).
        const bool named = line.header == HeaderWord::Comp && !line.namesEdition && !document.offeredComponent(line.value);
        document.strays_.push_back({Stray::Kind::Unplaced, number, std::move(why), std::move(line), 0, named, document.nextStrayId_++});
    }
    document.listOtherEditionsValues();
    document.journal_.clear();  // what the file holds, not a change
    return document;
}

// Another edition's keywords: their values stay in the draft until the user removes them or
// chooses an edition that has them.
void EditDocument::listOtherEditionsValues()
{
    if (!draft_.edition)
        return;
    const ULONG edition = *draft_.edition;
    std::map<std::string, std::size_t> lineOf;
    for (const auto& [number, key] : draft_.placedLines)
        lineOf[key] = number;  // the last assignment of a keyword given twice
    for (const auto& [row, value] : draft_.values) {
        const KeywordEntry& entry = KeywordCatalog[row];
        if (AppliesToEdition(entry, ProductCatalog[edition].keywordBit))
            continue;
        const auto found = lineOf.find(entry.name);
        const std::size_t line = found == lineOf.end() ? 0 : found->second;
        // In the file's order, after the lines of the same number already listed.
        const auto at = std::upper_bound(strays_.begin(), strays_.end(), line, [](std::size_t n, const Stray& s) { return n < s.line; });
        insertStray(static_cast<std::size_t>(at - strays_.begin()),
                    {Stray::Kind::OtherEdition, line, WrongEditionMessage(row, edition), {}, row, false, nextStrayId_++});
    }
}

std::string EditDocument::textOf(const Stray& stray) const
{
    if (stray.kind == Stray::Kind::Unplaced)
        return stray.unplaced.text;
    const KeywordEntry& entry = KeywordCatalog[stray.row];
    return std::string(entry.name) + " = " + (IsSecretKeyword(entry) ? std::string(kHiddenValue) : draft_.values.at(stray.row));
}

std::string EditDocument::quoted(std::string_view bytes) const
{
    return '"' + codePage_->toUtf8(bytes) + '"';
}

// A component's line listed for its name is judged as the checker would judge it in the file as it
// stands: the edition may have been chosen or changed since the file was read.
std::string EditDocument::whyOf(const Stray& stray) const
{
    if (!stray.namedComponent)
        return stray.why;
    if (!draft_.edition)
        return kNoEditionForComponents;
    const std::string& name = stray.unplaced.value;
    const std::optional<ULONG> bit = offeredComponent(name);
    if (!bit)
        return UnknownComponentMessage(quoted(name), *draft_.edition);
    if ((draft_.components & *bit) != 0)
        return quoted(name) + " is chosen already";
    return quoted(name) + " is a component of " + CatalogText(ProductCatalog[*draft_.edition].shortNameId) + ", not chosen yet";
}

std::optional<ULONG> EditDocument::offeredComponent(std::string_view name) const
{
    return draft_.edition ? ComponentOfEdition(name, *draft_.edition) : std::nullopt;
}

// The field of the edition a stray line was most likely meant for, while it is free: an unknown
// edition's nearest edition while none is chosen, an unknown component's nearest component not
// chosen, an unknown keyword's nearest keyword without a value.
std::optional<EditDocument::Suggestion> EditDocument::suggestionFor(const Stray& stray) const
{
    const UnplacedLine& line = stray.unplaced;
    if (stray.kind != Stray::Kind::Unplaced || line.keyword.empty())
        return std::nullopt;
    std::vector<std::string> names;
    if (line.header == HeaderWord::Comp && line.namesEdition) {
        if (draft_.edition)
            return std::nullopt;
        const std::optional<std::string> near = EditionMeantBy(line.value);
        if (!near)
            return std::nullopt;
        return Suggestion{*near, EditionOfShortName(*near), std::nullopt, 0};
    }
    if (line.header == HeaderWord::Comp) {
        if (!draft_.edition)
            return std::nullopt;
        std::vector<ULONG> bits;
        for (const ComponentEntry* c = ComponentCatalog; c->componentBit != 0; ++c) {
            if ((ProductCatalog[*draft_.edition].componentMask & c->componentBit) != 0 && (draft_.components & c->componentBit) == 0) {
                names.push_back(CatalogText(c->nameId));
                bits.push_back(c->componentBit);
            }
        }
        const std::optional<std::string> near = NearestName(line.value, names);
        if (!near)
            return std::nullopt;
        return Suggestion{*near, std::nullopt, std::nullopt,
                          bits[static_cast<std::size_t>(std::find(names.begin(), names.end(), *near) - names.begin())]};
    }
    // A known keyword (given again) or a header word has its field already.
    if (line.header || FindKeyword(line.keyword))
        return std::nullopt;
    for (std::size_t row : keywordRows()) {
        if (!draft_.values.contains(row))
            names.emplace_back(KeywordCatalog[row].name);
    }
    const std::optional<std::string> near = NearestName(line.keyword, names);
    if (!near)
        return std::nullopt;
    return Suggestion{*near, std::nullopt, FindKeyword(*near), 0};
}

LineWithoutField EditDocument::lineWithoutField(std::size_t index) const
{
    const Stray& stray = strays_.at(index);
    LineWithoutField line{stray.line, textOf(stray), 0, whyOf(stray), std::nullopt, {}};
    line.length = stray.kind == Stray::Kind::Unplaced ? stray.unplaced.length : line.text.size();
    if (const std::optional<Suggestion> suggestion = suggestionFor(stray))
        line.suggestion = suggestion->name;
    line.exceptionLines = exceptionsBefore(stray.line);
    return line;
}

std::vector<std::size_t> EditDocument::exceptionsBefore(std::size_t line) const
{
    return opened_ && line != 0 ? ExceptionsBefore(*opened_, line, *codePage_) : std::vector<std::size_t>();
}

std::vector<LineWithoutField> EditDocument::linesWithoutField() const
{
    std::vector<LineWithoutField> lines;
    for (std::size_t i = 0; i < strays_.size(); ++i)
        lines.push_back(lineWithoutField(i));
    return lines;
}

void EditDocument::acceptSuggestion(std::size_t index)
{
    const std::optional<Suggestion> suggestion = suggestionFor(strays_.at(index));
    if (!suggestion)
        return;
    const UnplacedLine line = strays_[index].unplaced;
    const std::size_t number = strays_[index].line;
    eraseStray(index);
    // The line itself is mended where it stands, the rest of it as it was.
    if (opened_) {
        const std::string_view text = opened_->line(number).text;
        const ResponseLine typed = ReadResponseLine(text, number, *codePage_);
        mendLine(number, suggestion->row ? suggestion->name + std::string(text.substr(typed.keyword.size()))
                                         : std::string(text.substr(0, typed.valueColumn - 1)) + suggestion->name);
    }
    std::string key;
    if (suggestion->edition) {
        changeEdition(*suggestion->edition);
        key = EditionKey();
    } else if (suggestion->row) {
        putValue(*suggestion->row, line.value);
        key = AssignmentKey(suggestion->name, "");
    } else {
        DraftHeader changed = header();
        changed.components |= suggestion->componentBit;
        changeHeader(changed);
        key = AssignmentKey(HeaderWordOf(HeaderWord::Comp).name, suggestion->name);
    }
    // The line mended keeps the comments that stood before it, its exceptions among them.
    if (!line.comments.empty())
        insertComments(key, commentsBefore(key).size(), line.comments);
    finishEdit(DocumentChange::Lines, "Use " + suggestion->name);
}

void EditDocument::removeLines(const std::vector<std::size_t>& indexes)
{
    std::vector<std::size_t> chosen = indexes;
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    // From the last: each removal leaves the places of those before it as they were, and takes
    // constant time wherever the line stands.
    for (auto index = chosen.rbegin(); index != chosen.rend(); ++index) {
        const Stray& stray = strays_.at(*index);
        if (stray.kind == Stray::Kind::OtherEdition)
            putValue(stray.row, std::nullopt);
        eraseStray(*index);
    }
    finishEdit(DocumentChange::Lines, chosen.size() == 1 ? std::string("Remove Line") : "Remove " + std::to_string(chosen.size()) + " Lines");
}

std::vector<std::string> EditDocument::lostWithEdition(ULONG edition) const
{
    if (!draft_.edition)
        return {};
    const ProductEntry& product = ProductCatalog[edition];
    std::vector<std::string> lost = ComponentNames(draft_.components & ~product.componentMask);
    for (const auto& [row, value] : draft_.values) {
        if (!AppliesToEdition(KeywordCatalog[row], product.keywordBit))
            lost.push_back(std::string(KeywordCatalog[row].name) + " = " + (IsSecretKeyword(KeywordCatalog[row]) ? kHiddenValue : value));
    }
    return lost;
}

void EditDocument::setEdition(ULONG edition)
{
    changeEdition(edition);
    finishEdit(DocumentChange::Edition, "Change Product");
}

void EditDocument::changeEdition(ULONG edition)
{
    if (draft_.edition == edition)
        return;
    const bool chosenBefore = draft_.edition.has_value();
    DraftHeader changed = header();
    changed.edition = edition;
    if (!chosenBefore) {
        changeHeader(changed);
        listOtherEditionsValues();
        return;
    }
    const ProductEntry& product = ProductCatalog[edition];
    changed.components &= product.componentMask;
    std::vector<std::size_t> dropped;
    for (const auto& [row, value] : draft_.values) {
        if (!AppliesToEdition(KeywordCatalog[row], product.keywordBit))
            dropped.push_back(row);
    }
    for (const std::size_t row : dropped)
        putValue(row, std::nullopt);
    // Another edition's keyword whose value went with the change is resolved; one the new edition
    // has is a field now.
    for (std::size_t i = strays_.size(); i-- > 0;) {
        if (strays_[i].kind == Stray::Kind::OtherEdition)
            eraseStray(i);
    }
    changeHeader(changed);
}

void EditDocument::setComponent(ULONG componentBit, bool chosen)
{
    // Only a component the edition offers: another would be held and never written.
    if (!draft_.edition || (ProductCatalog[*draft_.edition].componentMask & componentBit) == 0)
        return;
    DraftHeader changed = header();
    changed.components = chosen ? changed.components | componentBit : changed.components & ~componentBit;
    changeHeader(changed);
    finishEdit(DocumentChange::Components, chosen ? "Choose Component" : "Leave Out Component");
}

void EditDocument::setDirectory(std::optional<std::string> directory)
{
    DraftHeader changed = header();
    changed.directory = std::move(directory);
    changeHeader(changed);
    finishEdit(DocumentChange::Header, "Change File Directory", true);
}

std::optional<DirectoryProblem> EditDocument::directoryProblem() const
{
    if (!draft_.directory)
        return std::nullopt;
    return FindDirectoryProblem(*draft_.directory, codePage_->leadBytes());
}

bool EditDocument::directoryFits() const
{
    const std::optional<DirectoryProblem> problem = directoryProblem();
    return !problem || (problem->fault != DirectoryFault::TooLong && problem->fault != DirectoryFault::HoldsNul);
}

void EditDocument::setCfgUpdate(bool automatic)
{
    DraftHeader changed = header();
    changed.cfgUpdate = automatic;
    changed.cfgUpdateStated = true;
    changeHeader(changed);
    finishEdit(DocumentChange::Header, "Change Update CONFIG.SYS");
}

void EditDocument::setSaveBackup(bool backup)
{
    DraftHeader changed = header();
    changed.saveBackup = backup;
    changed.saveBackupStated = true;
    changeHeader(changed);
    finishEdit(DocumentChange::Header, "Change Save Backup");
}

std::vector<std::size_t> EditDocument::keywordRows() const
{
    std::vector<std::size_t> rows;
    // Without an edition, the values the file gives are still its own to see.
    if (!draft_.edition) {
        for (const auto& [row, value] : draft_.values)
            rows.push_back(row);
        return rows;
    }
    for (std::size_t row = 0; KeywordCatalog[row].name != nullptr; ++row) {
        if (AppliesToEdition(KeywordCatalog[row], ProductCatalog[*draft_.edition].keywordBit))
            rows.push_back(row);
    }
    return rows;
}

void EditDocument::setValue(std::size_t row, const std::string& value)
{
    putValue(row, value.empty() ? std::nullopt : std::optional<std::string>(value));
    finishEdit(DocumentChange::Value, std::string("Change ") + KeywordCatalog[row].name);
}

void EditDocument::changed(DocumentChange what)
{
    modified_ = true;
    problems_.reset();
    if (listener_)
        listener_(what);
}

void EditDocument::takePlaceOf(const std::string& path)
{
    path_ = path;
    disk_ = ReadDiskFile(path);
    modified_ = true;
}

DiskChange EditDocument::diskChange() const
{
    return disk_ && !path_.empty() ? CompareWithDisk(path_, *disk_) : DiskChange::None;
}

bool EditDocument::noLongerWritable() const
{
    return disk_ && !path_.empty() && disk_->writable && !MayWrite(path_);
}

const EditDocument::Base& EditDocument::base() const
{
    if (base_)
        return *base_;
    LineEdits edits;
    std::vector<std::size_t> removed;
    for (const std::size_t line : unplacedLines_) {
        const auto mended = mended_.find(line);
        if (mended == mended_.end()) {
            // Its exceptions go with it: before the next line they would silence that one.
            edits.remove(line);
            removed.push_back(line);
            for (const std::size_t exception : exceptionsBefore(line)) {
                edits.remove(exception);
                removed.push_back(exception);
            }
            continue;
        }
        edits.replace(line, mended->second);
        // A keyword's range comment gives way to the keyword's line.
        const ResponseLine typed = ReadResponseLine(mended->second, line, *codePage_);
        if (typed.keywordRow) {
            if (const auto range = draft_.rangeLines.find(*typed.keywordRow); range != draft_.rangeLines.end())
                edits.remove(range->second);
        }
    }
    Base base{edits.appliedTo(*opened_), {}};
    if (mended_.empty()) {
        // The lines taken out had no place: what the rest says is what the file said, each place
        // a line earlier for every line taken out before it.
        std::sort(removed.begin(), removed.end());
        const auto moved = [&](std::size_t line) {
            return line - static_cast<std::size_t>(std::upper_bound(removed.begin(), removed.end(), line) - removed.begin());
        };
        base.read = openedRead_;
        base.read.placedLines.clear();
        for (const auto& [line, key] : openedRead_.placedLines)
            base.read.placedLines.emplace(moved(line), key);
        for (auto& [row, line] : base.read.rangeLines)
            line = moved(line);
    } else {
        // A line mended says something of its own: the file is read again.
        DraftReader reader(codePage_->codePage(), 0, DraftReader::Comments::ExceptionsOnly);
        const std::string& bytes = base.document.bytes();
        reader.feed(bytes.data(), bytes.size());
        base.read = reader.finish().draft;
    }
    base_ = std::move(base);
    return *base_;
}

ResponseDocument EditDocument::current() const
{
    const Base& from = base();
    return ChangesToDraft(from.document, from.read, draft_, *codePage_).edits.appliedTo(from.document);
}

std::string EditDocument::bytes() const
{
    if (opened_)
        return current().bytes();
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    if (stream == nullptr)
        return {};
    WriteDraft(draft_, stream);
    std::fclose(stream);
    std::string content(buffer, size);
    std::free(buffer);
    return content;
}

const std::vector<Diagnostic>& EditDocument::problems() const
{
    if (!problems_ && !draft_.edition) {
        problems_ = {Diagnostic{0, 0, Severity::Error, CheckRule::NoEdition, "COMP", "the file names no product: choose the one it is for", {}, {}}};
    } else if (!problems_) {
        const std::string content = bytes();
        ResponseChecker checker(codePage_->codePage());
        checker.feed(content.data(), content.size());
        problems_ = checker.finish();
        // The bytes hold no directory the file cannot: the checker never meets this one.
        if (!directoryFits())
            problems_->insert(problems_->begin(), Diagnostic{0, 0, Severity::Error, CheckRule::Directory, "FILE",
                                                             "invalid install directory: " + directoryProblem()->description, {}, {}});
    }
    return *problems_;
}

bool EditDocument::hasErrors() const
{
    const std::vector<Diagnostic>& all = problems();
    return std::any_of(all.begin(), all.end(), [](const Diagnostic& d) { return d.severity == Severity::Error; });
}

OutputResult EditDocument::save(const std::string& path, Overwriting overwriting, OtherNames otherNames)
{
    if (!draft_.edition || !strays_.empty() || !directoryFits())
        return {OutputFailure{OutputFailure::Reason::System, EINVAL}};
    // What is at the document's own path is looked at the moment before it is replaced.
    ReplacedFileCheck check;
    if (overwriting != Overwriting::Anything && path == path_ && disk_) {
        check = [known = *disk_](const std::string& replaced) { return CompareWithDisk(replaced, known) == DiskChange::None; };
    }
    // As the dialog replaces a file: not one the user may not write.
    const std::string content = opened_ ? std::string() : bytes();
    const ResponseDocument changed = opened_ ? current() : ResponseDocument();
    const std::string& written = opened_ ? changed.bytes() : content;
    const auto write = [&](std::FILE* stream) {
        return std::fwrite(written.data(), 1, written.size(), stream) == written.size() && std::fflush(stream) == 0;
    };
    // A file with a password is its owner's alone, as ssh wants of a private key.
    const Readers readers = HoldsSecret(draft_) ? Readers::OwnerOnly : Readers::AsUsual;
    const OutputResult result = otherNames == OtherNames::Keep
                                    ? RewriteInPlace(path, write, readers, check)
                                    : WriteOutputFile(path, ExistingFile::ReplaceWritable, write, readers, SystemWriterCalls(), check);
    if (!result.written())
        return result;
    path_ = path;
    modified_ = false;
    // What is there now is what the next save compares with.
    disk_ = ReadDiskFile(path);
    return result;
}
