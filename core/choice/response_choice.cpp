#include "core/choice/response_choice.h"

#include "core/catalog/header_words.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/product_catalog.h"
#include "core/resources/qv7resp.h"
#include "core/resources/string_table.h"

namespace {

// Writes the kept comments before the line of one assignment, and remembers that the
// assignment has its line.
class CommentWriter {
public:
    CommentWriter(const ResponseChoice& choice, FILE* stream) : comments_(choice.comments), stream_(stream) {}

    // The comments before the assignment of key `key`; with `assigned` false, before the
    // keyword's range line, without the exception comments.
    bool before(const std::string& key, bool assigned = true)
    {
        if (comments_ == nullptr)
            return true;
        written_.insert(key);
        const auto found = comments_->before.find(key);
        return found == comments_->before.end() || write(found->second, assigned);
    }

    // The comments of assignments the file no longer has, then those after the last one.
    bool atEnd()
    {
        if (comments_ == nullptr)
            return true;
        for (const auto& [key, lines] : comments_->before) {
            if (!written_.contains(key) && !write(lines, false))
                return false;
        }
        return write(comments_->atEnd, true);
    }

private:
    bool write(const std::vector<KeptComment>& lines, bool exceptionsToo)
    {
        for (const KeptComment& line : lines) {
            if ((exceptionsToo || !line.exception) && std::fprintf(stream_, "%s\r\n", line.text.c_str()) < 0)
                return false;
        }
        return true;
    }

    const KeptComments* comments_;
    FILE* stream_;
    std::set<std::string> written_;
};

PCSZ NameOf(HeaderWord word)
{
    return HeaderWordOf(word).name;
}

PCSZ WordOf(HeaderWord option, BOOL on)
{
    return on ? HeaderWordOf(option).yes : HeaderWordOf(option).no;
}

bool WriteAssignment(CommentWriter& comments, FILE* stream, PCSZ keyword, PCSZ value)
{
    return comments.before(AssignmentKey(keyword, value)) && std::fprintf(stream, "%-*s= %s\r\n", kHeaderWordWidth, keyword, value) >= 0;
}

// The header, up to the empty line that closes it.
bool WriteHeader(const ResponseChoice& choice, CommentWriter& comments, FILE* stream)
{
    const ProductEntry& edition = ProductCatalog[choice.edition];
    if (std::fprintf(stream, "* %s\r\n\r\n", StringText(edition.longNameId).c_str()) < 0)
        return false;
    if (choice.hasDirectory && !WriteAssignment(comments, stream, NameOf(HeaderWord::File), choice.directory))
        return false;

    if (!comments.before(EditionKey()) || std::fprintf(stream, "%-*s= %s\r\n", kHeaderWordWidth, NameOf(HeaderWord::Comp), StringText(edition.shortNameId).c_str()) < 0)
        return false;
    for (const ComponentEntry* component = ComponentCatalog; component->componentBit != 0; ++component) {
        if ((component->componentBit & choice.components) == 0)
            continue;
        if (!WriteAssignment(comments, stream, NameOf(HeaderWord::Comp), StringText(component->nameId).c_str()))
            return false;
    }

    return WriteAssignment(comments, stream, NameOf(HeaderWord::Overwrite), WordOf(HeaderWord::Overwrite, TRUE)) &&
           WriteAssignment(comments, stream, NameOf(HeaderWord::CfgUpdate), WordOf(HeaderWord::CfgUpdate, choice.cfgUpdate)) &&
           comments.before(AssignmentKey(NameOf(HeaderWord::SaveBackup), "")) &&
           std::fprintf(stream, "%-*s= %s\r\n\r\n", kHeaderWordWidth, NameOf(HeaderWord::SaveBackup), WordOf(HeaderWord::SaveBackup, choice.saveBackup)) >= 0;
}

// One line per keyword of the edition, in catalogue order: its comment with the valid range, or,
// with a value, an assignment whose '=' stands in the comments' column.
bool WriteKeywordSection(const ResponseChoice& choice, CommentWriter& comments, FILE* stream)
{
    const ProductEntry& edition = ProductCatalog[choice.edition];
    const std::string orWord = StringText(IDS_OR, kOrWordSize);
    char range[kRangeTextSize];
    for (ULONG row = 0; KeywordCatalog[row].name != nullptr; ++row) {
        const KeywordEntry& entry = KeywordCatalog[row];
        if (!AppliesToEdition(entry, edition.keywordBit))
            continue;
        const PCSZ value = choice.keywordValues != nullptr ? choice.keywordValues[row] : nullptr;
        if (value != nullptr) {
            if (!comments.before(AssignmentKey(entry.name, "")) || std::fprintf(stream, "%-*s= %s\r\n", kKeywordWidth, entry.name, value) < 0)
                return false;
            continue;
        }
        RangeText(entry, orWord.c_str(), range, sizeof range);
        if (!comments.before(AssignmentKey(entry.name, ""), false) || std::fprintf(stream, "*%-*s= %s", kKeywordWidth - 1, entry.name, range) < 0)
            return false;
    }
    return true;
}

}  // namespace

std::string EditionKey()
{
    return HeaderWordOf(HeaderWord::Comp).name;
}

std::string AssignmentKey(std::string_view keyword, std::string_view value)
{
    std::string key(keyword);
    if (keyword == HeaderWordOf(HeaderWord::Comp).name)
        key.append(" ").append(value);
    return key;
}

std::string AssignmentLine(std::string_view name, std::string_view value)
{
    const std::size_t width = HeaderWordNamed(name) ? kHeaderWordWidth : kKeywordWidth;
    std::string line(name);
    if (line.size() < width)
        line.resize(width, ' ');
    return line.append("= ").append(value);
}

std::string RangeCommentLine(ULONG keywordRow)
{
    const KeywordEntry& entry = KeywordCatalog[keywordRow];
    const std::string orWord = StringText(IDS_OR, kOrWordSize);
    char range[kRangeTextSize];
    RangeText(entry, orWord.c_str(), range, sizeof range);
    std::string line(1, '*');
    line.append(entry.name);
    if (line.size() < static_cast<std::size_t>(kKeywordWidth))
        line.resize(kKeywordWidth, ' ');
    std::string_view text(range);
    if (text.ends_with("\r\n"))
        text.remove_suffix(2);
    return line.append("= ").append(text);
}

bool WriteResponseChoice(const ResponseChoice& choice, FILE* stream)
{
    CommentWriter comments(choice, stream);
    // A full disk or a file-size limit often shows only when the buffered bytes are flushed, so
    // the flush belongs to the write: without it a lost file could pass for a saved one.
    return WriteHeader(choice, comments, stream) && WriteKeywordSection(choice, comments, stream) && comments.atEnd() &&
           std::fflush(stream) == 0 && !std::ferror(stream);
}
