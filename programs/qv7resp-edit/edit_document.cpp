#include "qv7resp_edit/edit_document.h"

#include "core/base/files.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/nearest_name.h"
#include "core/catalog/product_catalog.h"
#include "core/read/response_header.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    DraftReader reader(codePage, kProblemLimit);
    const int failed = ReadInPieces(fd, [&](const char* bytes, std::size_t size) { return reader.feed(bytes, size); });
    close(fd);
    if (failed != 0)
        return std::string(std::strerror(failed));
    ReadBack read = reader.finish();
    // A file read only in part would lose the rest on saving.
    if (!read.complete)
        return "line " + std::to_string(read.problems.back().line) + ": " + read.problems.back().message;
    EditDocument document(codePage);
    document.draft_ = std::move(read.draft);
    document.path_ = path;
    for (UnplacedLine& line : read.unplaced) {
        const std::size_t number = line.line;
        std::string why = line.why;
        document.strays_.push_back({Stray::Kind::Unplaced, number, std::move(why), std::move(line), 0});
    }
    document.listOtherEditionsValues();
    return document;
}

// Another edition's keywords: their values stay in the draft until the user removes them or
// chooses an edition that has them.
void EditDocument::listOtherEditionsValues()
{
    if (!draft_.edition)
        return;
    const ULONG edition = *draft_.edition;
    for (const auto& [row, value] : draft_.values) {
        const KeywordEntry& entry = KeywordCatalog[row];
        if (AppliesToEdition(entry, ProductCatalog[edition].keywordBit))
            continue;
        std::size_t line = 0;
        for (const auto& [number, key] : draft_.placedLines) {
            if (key == entry.name)
                line = number;
        }
        strays_.push_back({Stray::Kind::OtherEdition, line, WrongEditionMessage(row, edition), {}, row});
    }
    std::stable_sort(strays_.begin(), strays_.end(), [](const Stray& a, const Stray& b) { return a.line < b.line; });
}

std::string EditDocument::textOf(const Stray& stray) const
{
    if (stray.kind == Stray::Kind::Unplaced)
        return stray.unplaced.text;
    const KeywordEntry& entry = KeywordCatalog[stray.row];
    return std::string(entry.name) + " = " + (IsSecretKeyword(entry) ? std::string(kHiddenValue) : draft_.values.at(stray.row));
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
        const std::optional<std::string> near = NearestName(line.value, EditionShortNames(~0u));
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

std::vector<LineWithoutField> EditDocument::linesWithoutField() const
{
    std::vector<LineWithoutField> lines;
    for (const Stray& stray : strays_) {
        lines.push_back({stray.line, textOf(stray), stray.why, std::nullopt});
        if (const std::optional<Suggestion> suggestion = suggestionFor(stray))
            lines.back().suggestion = suggestion->name;
    }
    return lines;
}

void EditDocument::acceptSuggestion(std::size_t index)
{
    const std::optional<Suggestion> suggestion = suggestionFor(strays_.at(index));
    if (!suggestion)
        return;
    Stray stray = std::move(strays_[index]);
    strays_.erase(strays_.begin() + static_cast<std::ptrdiff_t>(index));
    std::string key;
    if (suggestion->edition) {
        setEdition(*suggestion->edition);
        key = EditionKey();
    } else if (suggestion->row) {
        draft_.values[*suggestion->row] = stray.unplaced.value;
        key = AssignmentKey(suggestion->name, "");
    } else {
        draft_.components |= suggestion->componentBit;
        key = AssignmentKey(HeaderWordOf(HeaderWord::Comp).name, suggestion->name);
    }
    // The line mended keeps the comments that stood before it, its exceptions among them.
    std::vector<KeptComment>& before = draft_.comments.before[key];
    before.insert(before.end(), stray.unplaced.comments.begin(), stray.unplaced.comments.end());
    changed(DocumentChange::Lines);
}

void EditDocument::keepComments(const Stray& removed)
{
    std::vector<KeptComment> kept;
    for (const KeptComment& comment : removed.unplaced.comments) {
        // An exception applies to the line removed; before another line it would silence that one.
        if (!comment.exception)
            kept.push_back(comment);
    }
    if (kept.empty())
        return;
    const auto next = draft_.placedLines.upper_bound(removed.line);
    std::vector<KeptComment>& to = next != draft_.placedLines.end() ? draft_.comments.before[next->second] : draft_.comments.atEnd;
    to.insert(next != draft_.placedLines.end() ? to.begin() : to.end(), kept.begin(), kept.end());
}

void EditDocument::removeLines(const std::vector<std::size_t>& indexes)
{
    std::vector<bool> removed(strays_.size(), false);
    for (const std::size_t index : indexes) {
        const Stray& stray = strays_.at(index);
        if (stray.kind == Stray::Kind::OtherEdition)
            draft_.values.erase(stray.row);
        else
            keepComments(stray);
        removed[index] = true;
    }
    std::vector<Stray> kept;
    for (std::size_t i = 0; i < strays_.size(); ++i) {
        if (!removed[i])
            kept.push_back(std::move(strays_[i]));
    }
    strays_ = std::move(kept);
    changed(DocumentChange::Lines);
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
    if (draft_.edition == edition)
        return;
    const bool chosenBefore = draft_.edition.has_value();
    draft_.edition = edition;
    if (!chosenBefore) {
        listOtherEditionsValues();
        changed(DocumentChange::Edition);
        return;
    }
    const ProductEntry& product = ProductCatalog[edition];
    draft_.components &= product.componentMask;
    std::erase_if(draft_.values, [&](const auto& entry) { return !AppliesToEdition(KeywordCatalog[entry.first], product.keywordBit); });
    // Another edition's keyword whose value went with the change is resolved; one the new edition
    // has is a field now.
    std::erase_if(strays_, [&](const Stray& s) { return s.kind == Stray::Kind::OtherEdition; });
    changed(DocumentChange::Edition);
}

void EditDocument::setComponent(ULONG componentBit, bool chosen)
{
    const ULONG components = chosen ? draft_.components | componentBit : draft_.components & ~componentBit;
    if (components == draft_.components)
        return;
    draft_.components = components;
    changed(DocumentChange::Components);
}

void EditDocument::setDirectory(std::optional<std::string> directory)
{
    if (directory == draft_.directory)
        return;
    draft_.directory = std::move(directory);
    changed(DocumentChange::Header);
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
    if (draft_.cfgUpdate != automatic) {
        draft_.cfgUpdate = automatic;
        changed(DocumentChange::Header);
    }
}

void EditDocument::setSaveBackup(bool backup)
{
    if (draft_.saveBackup != backup) {
        draft_.saveBackup = backup;
        changed(DocumentChange::Header);
    }
}

std::vector<std::size_t> EditDocument::keywordRows() const
{
    std::vector<std::size_t> rows;
    if (!draft_.edition)
        return rows;
    for (std::size_t row = 0; KeywordCatalog[row].name != nullptr; ++row) {
        if (AppliesToEdition(KeywordCatalog[row], ProductCatalog[*draft_.edition].keywordBit))
            rows.push_back(row);
    }
    return rows;
}

void EditDocument::setValue(std::size_t row, const std::string& value)
{
    const auto found = draft_.values.find(row);
    const bool same = value.empty() ? found == draft_.values.end() : found != draft_.values.end() && found->second == value;
    if (same)
        return;
    if (value.empty())
        draft_.values.erase(row);
    else
        draft_.values[row] = value;
    changed(DocumentChange::Value);
}

void EditDocument::changed(DocumentChange what)
{
    modified_ = true;
    problems_.reset();
    if (listener_)
        listener_(what);
}

std::string EditDocument::bytes() const
{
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

std::optional<OutputFailure> EditDocument::save(const std::string& path)
{
    if (!draft_.edition || !strays_.empty() || !directoryFits())
        return OutputFailure{OutputFailure::Reason::System, EINVAL};
    // As the dialog replaces a file: not one the user may not write.
    if (std::optional<OutputFailure> failure = SaveDraft(draft_, path, ExistingFile::ReplaceWritable))
        return failure;
    path_ = path;
    modified_ = false;
    return std::nullopt;
}
