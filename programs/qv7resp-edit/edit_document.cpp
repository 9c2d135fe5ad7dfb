#include "qv7resp_edit/edit_document.h"

#include "core/base/files.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/nearest_name.h"
#include "core/catalog/product_catalog.h"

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

std::optional<EditDocument> EditDocument::Open(const std::string& path, ULONG codePage, std::string& error)
{
    // Not blocking on a FIFO nobody writes, and a device or FIFO is refused: an endless source
    // would hold the window.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        close(fd);
        return std::nullopt;
    }
    DraftReader reader(codePage, kProblemLimit);
    const int failed = ReadInPieces(fd, [&](const char* bytes, std::size_t size) { return reader.feed(bytes, size); });
    close(fd);
    if (failed != 0) {
        error = std::strerror(failed);
        return std::nullopt;
    }
    ReadBack read = reader.finish();
    // A file read only in part would lose the rest on saving.
    for (const Diagnostic& d : read.problems) {
        if (d.rule == CheckRule::TooManyProblems) {
            error = "line " + std::to_string(d.line) + ": " + d.message;
            return std::nullopt;
        }
    }
    EditDocument document(codePage);
    document.draft_ = std::move(read.draft);
    document.path_ = path;
    Draft& draft = document.draft_;
    const auto messageOnLine = [&](std::size_t line, std::string fallback) {
        for (const Diagnostic& d : read.problems) {
            if (d.line == line)
                return d.message;
        }
        return fallback;
    };
    if (!draft.edition)
        document.chooseUnnamedEdition(read.problems);
    for (const Diagnostic& d : read.problems) {
        if (d.rule == CheckRule::Syntax || d.rule == CheckRule::NotText || d.rule == CheckRule::LineLength)
            document.strays_.push_back({{d.line, d.source, d.message, std::nullopt}, Stray::Kind::Line, 0, {}});
    }
    // Another edition's keywords: their values stay in the draft until the user removes them or
    // chooses an edition that has them.
    const ProductEntry& edition = ProductCatalog[*draft.edition];
    for (const auto& [row, value] : draft.values) {
        const KeywordEntry& entry = KeywordCatalog[row];
        if (AppliesToEdition(entry, edition.keywordBit))
            continue;
        const std::size_t line = draft.valueLines.contains(row) ? draft.valueLines.at(row) : 0;
        Stray stray{{line, std::string(entry.name) + " = " + (IsSecretKeyword(entry) ? kHiddenValue : value),
                     messageOnLine(line, std::string(entry.name) + " does not apply to " + EditionShortName(*draft.edition)),
                     std::nullopt},
                    Stray::Kind::OtherEdition, row, {}};
        document.strays_.push_back(std::move(stray));
    }
    for (const UnkeptLine& unkept : draft.unkept) {
        Stray stray{{unkept.line, unkept.text(), "has no place in the file saved (an exception let it pass the check)", std::nullopt},
                    Stray::Kind::Assignment, 0, unkept};
        stray.shown.why = messageOnLine(unkept.line, stray.shown.why);
        document.strays_.push_back(std::move(stray));
    }
    for (const UnkeptComment& comment : draft.comments)
        document.strays_.push_back({{comment.line, comment.text, "a comment of the file's own, which the file saved has no place for", std::nullopt},
                                    Stray::Kind::Line, 0, {}});
    document.draft_.unkept.clear();
    document.draft_.comments.clear();
    std::stable_sort(document.strays_.begin(), document.strays_.end(),
                     [](const Stray& a, const Stray& b) { return a.shown.line < b.shown.line; });
    return document;
}

// A file whose first COMP names no edition opens as the edition that name most likely meant, else
// as a new file's; the COMP line is listed, to be resolved once the right edition is chosen.
void EditDocument::chooseUnnamedEdition(const std::vector<Diagnostic>& readProblems)
{
    const auto named = std::find_if(draft_.unkept.begin(), draft_.unkept.end(),
                                    [](const UnkeptLine& u) { return u.keyword == "COMP"; });
    std::optional<std::string> meant;
    if (draft_.compSeen && named != draft_.unkept.end())
        meant = NearestName(named->value, EditionShortNames(~0u));
    draft_.edition = FindEdition(meant.value_or(kNewFileEdition));
    if (!draft_.compSeen || named == draft_.unkept.end())
        return;
    Stray stray{{named->line, named->text(), "names no edition", std::nullopt}, Stray::Kind::Line, 0, {}};
    for (const Diagnostic& d : readProblems) {
        if (d.line == named->line)
            stray.shown.why = d.message;
    }
    stray.shown.why += "; shown as " + EditionShortName(*draft_.edition) + ": choose the product, then remove this line";
    strays_.push_back(std::move(stray));
    draft_.unkept.erase(named);
}

// The field of the edition a stray assignment was most likely meant for, while it is free: an
// unknown keyword's nearest keyword without a value, an unknown component's nearest component not
// chosen.
std::optional<EditDocument::Suggestion> EditDocument::suggestionFor(const Stray& stray) const
{
    if (stray.kind != Stray::Kind::Assignment)
        return std::nullopt;
    const std::string& keyword = stray.assignment.keyword;
    const ProductEntry& edition = ProductCatalog[*draft_.edition];
    std::vector<std::string> names;
    if (keyword == "COMP") {
        std::vector<ULONG> bits;
        for (const ComponentEntry* c = ComponentCatalog; c->componentBit != 0; ++c) {
            if ((edition.componentMask & c->componentBit) != 0 && (draft_.components & c->componentBit) == 0) {
                names.push_back(CatalogText(c->nameId));
                bits.push_back(c->componentBit);
            }
        }
        const std::optional<std::string> near = NearestName(stray.assignment.value, names);
        if (!near)
            return std::nullopt;
        return Suggestion{*near, std::nullopt, bits[static_cast<std::size_t>(std::find(names.begin(), names.end(), *near) - names.begin())]};
    }
    // A known keyword (given again) or a header word has its field already.
    if (FindKeyword(keyword) || keyword == "FILE" || keyword == "OVERWRITE" || keyword == "CFGUPDATE" || keyword == "SAVEBACKUP")
        return std::nullopt;
    for (std::size_t row : keywordRows()) {
        if (!draft_.values.contains(row))
            names.emplace_back(KeywordCatalog[row].name);
    }
    const std::optional<std::string> near = NearestName(keyword, names);
    if (!near)
        return std::nullopt;
    return Suggestion{*near, FindKeyword(*near), 0};
}

std::vector<LineWithoutField> EditDocument::linesWithoutField() const
{
    std::vector<LineWithoutField> lines;
    for (const Stray& stray : strays_) {
        lines.push_back(stray.shown);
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
    if (suggestion->row)
        draft_.values[*suggestion->row] = strays_[index].assignment.value;
    else
        draft_.components |= suggestion->componentBit;
    strays_.erase(strays_.begin() + static_cast<std::ptrdiff_t>(index));
    changed();
}

void EditDocument::removeLines(const std::vector<std::size_t>& indexes)
{
    std::vector<bool> removed(strays_.size(), false);
    for (const std::size_t index : indexes) {
        const Stray& stray = strays_.at(index);
        if (stray.kind == Stray::Kind::OtherEdition)
            draft_.values.erase(stray.row);
        removed[index] = true;
    }
    std::vector<Stray> kept;
    for (std::size_t i = 0; i < strays_.size(); ++i) {
        if (!removed[i])
            kept.push_back(std::move(strays_[i]));
    }
    strays_ = std::move(kept);
    changed();
}

std::vector<std::string> EditDocument::lostWithEdition(ULONG edition) const
{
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
    const ProductEntry& product = ProductCatalog[edition];
    draft_.edition = edition;
    draft_.components &= product.componentMask;
    std::erase_if(draft_.values, [&](const auto& entry) { return !AppliesToEdition(KeywordCatalog[entry.first], product.keywordBit); });
    // Another edition's keyword whose value went with the change is resolved; one the new edition
    // has is a field now.
    std::erase_if(strays_, [&](const Stray& s) { return s.kind == Stray::Kind::OtherEdition; });
    changed();
}

void EditDocument::setComponent(ULONG componentBit, bool chosen)
{
    const ULONG components = chosen ? draft_.components | componentBit : draft_.components & ~componentBit;
    if (components == draft_.components)
        return;
    draft_.components = components;
    changed();
}

void EditDocument::setDirectory(std::optional<std::string> directory)
{
    if (directory == draft_.directory)
        return;
    draft_.directory = std::move(directory);
    changed();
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
        changed();
    }
}

void EditDocument::setSaveBackup(bool backup)
{
    if (draft_.saveBackup != backup) {
        draft_.saveBackup = backup;
        changed();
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
    changed();
}

void EditDocument::changed()
{
    modified_ = true;
    problems_.reset();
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
    if (!problems_) {
        const std::string content = bytes();
        ResponseChecker checker(codePage_->codePage());
        checker.feed(content.data(), content.size());
        problems_ = checker.finish();
        // The bytes hold no directory the file cannot: the checker never meets this one.
        if (!directoryFits())
            problems_->insert(problems_->begin(), Diagnostic{0, 0, Severity::Error, CheckRule::Directory, "FILE",
                                                             "invalid install directory: " + directoryProblem()->description, {}});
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
    if (!strays_.empty() || !directoryFits())
        return OutputFailure{OutputFailure::Reason::System, EINVAL};
    // As the dialog replaces a file: not one the user may not write.
    if (std::optional<OutputFailure> failure = SaveDraft(draft_, path, ExistingFile::ReplaceWritable))
        return failure;
    path_ = path;
    modified_ = false;
    return std::nullopt;
}
