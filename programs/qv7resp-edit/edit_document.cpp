#include "qv7resp_edit/edit_document.h"

#include "core/base/files.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/product_catalog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

EditDocument::EditDocument(ULONG codePage) : codePage_(std::make_unique<CodePageText>(codePage)), draft_(DefaultDraft()) {}

EditDocument::EditDocument(ULONG codePage, const std::string& edition) : EditDocument(codePage)
{
    draft_.edition = FindEdition(edition);
}

std::optional<EditDocument> EditDocument::Open(const std::string& path, ULONG codePage, std::string& error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    DraftReader reader(codePage);
    const int failed = ReadInPieces(fd, [&](const char* bytes, std::size_t size) { return reader.feed(bytes, size); });
    close(fd);
    if (failed != 0) {
        error = std::strerror(failed);
        return std::nullopt;
    }
    EditDocument document(codePage);
    ReadBack read = reader.finish();
    document.draft_ = std::move(read.draft);
    document.path_ = path;
    // The lines the checker could not take as an assignment, and the keywords of another edition,
    // by the checker's words; then the assignments the draft has no place for.
    for (const Diagnostic& d : read.problems) {
        switch (d.rule) {
        case CheckRule::Syntax:
        case CheckRule::NotText:
        case CheckRule::LineLength:
        case CheckRule::WrongEdition:
            document.linesWithoutField_.push_back(std::to_string(d.line) + ": " + d.message);
            break;
        default:
            break;
        }
    }
    for (const std::string& line : document.draft_.unkept)
        document.linesWithoutField_.push_back(line);
    return document;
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
    }
    return *problems_;
}

std::optional<OutputFailure> EditDocument::save(const std::string& path)
{
    if (!linesWithoutField_.empty())
        return OutputFailure{OutputFailure::Reason::System, EINVAL};
    if (std::optional<OutputFailure> failure = SaveDraft(draft_, path, ExistingFile::Replace))
        return failure;
    path_ = path;
    modified_ = false;
    return std::nullopt;
}
