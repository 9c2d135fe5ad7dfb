#include "core/document/draft_changes.h"

#include "core/base/text.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/header_words.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/product_catalog.h"
#include "core/choice/response_choice.h"
#include "core/read/response_reader.h"

#include <map>
#include <optional>
#include <string>

namespace {

// Where the writer writes each fact, as a number to order them by: the header in its order, then
// the keywords in the catalogue's.
constexpr std::size_t kFileOrder = 0;
constexpr std::size_t kEditionOrder = 1;
constexpr std::size_t kFirstComponentOrder = 2;
constexpr std::size_t kFirstOptionOrder = 100;
constexpr std::size_t kFirstKeywordOrder = 1000;

std::size_t ComponentOrder(ULONG bit)
{
    std::size_t index = 0;
    for (const ComponentEntry* c = ComponentCatalog; c->componentBit != 0 && c->componentBit != bit; ++c)
        ++index;
    return kFirstComponentOrder + index;
}

std::size_t OptionOrder(HeaderWord word)
{
    return kFirstOptionOrder + static_cast<std::size_t>(word);
}

std::size_t KeywordOrder(std::size_t row)
{
    return kFirstKeywordOrder + row;
}

class ChangeMaker {
public:
    ChangeMaker(const ResponseDocument& document, const Draft& read, const CodePageText& codePage)
        : document_(document), codePage_(codePage)
    {
        for (const auto& [line, key] : read.placedLines) {
            lineOfKey_[key] = line;
            placed_[orderOf(key)] = line;
        }
        for (const auto& [row, line] : read.rangeLines)
            placed_.try_emplace(KeywordOrder(row), line);
    }

    // The line of the assignment of AssignmentKey `key`; 0: none.
    std::size_t lineOf(const std::string& key) const
    {
        const auto found = lineOfKey_.find(key);
        return found == lineOfKey_.end() ? 0 : found->second;
    }

    ResponseLine typed(std::size_t line) const { return ReadResponseLine(document_.line(line).text, line, codePage_); }

    // Line `line`, an assignment, with the value `value` in place of its own, its layout kept.
    void setValue(std::size_t line, std::string_view value)
    {
        const ResponseLine assignment = typed(line);
        std::string text(document_.line(line).text.substr(0, assignment.valueColumn - 1));
        // "NAME =" given a value reads "NAME = VALUE", as the line spaces its '='.
        if (assignment.value.empty() && text.ends_with(" =") && !value.empty())
            text.push_back(' ');
        changes_.edits.replace(line, text.append(value));
    }

    // Takes line `line` out alone: a comment, which no exception applies to.
    void removeComment(std::size_t line) { changes_.edits.remove(line); }

    // Takes line `line` out, and the exception comments that apply to it with it.
    void remove(std::size_t line)
    {
        removeExceptionsBefore(line);
        changes_.edits.remove(line);
    }

    // The exception comments before line `line`, which apply to it: those since the last line
    // that stands where an assignment does.
    void removeExceptionsBefore(std::size_t line)
    {
        for (const std::size_t exception : ExceptionsBefore(document_, line, codePage_)) {
            if (!changes_.edits.replacesOrRemoves(exception)) {
                changes_.edits.remove(exception);
                changes_.exceptionsRemoved.push_back(exception);
            }
        }
    }

    // Puts `text`, the line of the fact written at `order`, where the writer would write it: after
    // the line of the fact before it that the file has; else before the fact after it, and the
    // comments over that; else after the title.
    void insert(std::size_t order, std::string text)
    {
        const auto after = placed_.upper_bound(order);
        if (after != placed_.begin()) {
            const auto [previousOrder, previousLine] = *std::prev(after);
            std::size_t at = previousLine + 1;
            // The keywords stand after the blank line that ends the header.
            if (order >= kFirstKeywordOrder && previousOrder < kFirstKeywordOrder && at <= document_.size() &&
                typed(at).kind == LineKind::Blank)
                ++at;
            changes_.edits.insertBefore(at, std::move(text));
            return;
        }
        if (after != placed_.end()) {
            // Before the comments over that line, which are its own; never before the title.
            std::size_t at = after->second;
            while (at > 1 && IsComment(typed(at - 1)) && typed(at - 1).commentKind != CommentKind::Title)
                --at;
            changes_.edits.insertBefore(at, std::move(text));
            return;
        }
        std::size_t at = 1;
        if (document_.size() >= 1 && typed(1).commentKind == CommentKind::Title)
            at = document_.size() >= 2 && typed(2).kind == LineKind::Blank ? 3 : 2;
        if (order >= kFirstKeywordOrder)
            at = document_.size() + 1;
        changes_.edits.insertBefore(at, std::move(text));
    }

    void replace(std::size_t line, std::string text) { changes_.edits.replace(line, std::move(text)); }

    // The range comment on line `line` becomes the assignment `text`. The exception comments over
    // it apply to the next assignment, not to this one: the assignment then goes before them.
    void fillRange(std::size_t line, std::string text)
    {
        std::size_t firstException = 0;
        for (std::size_t before = line - 1; before >= 1; --before) {
            const ResponseLine comment = typed(before);
            if (comment.standsForAssignment)
                break;
            if (comment.kind == LineKind::ExceptionComment)
                firstException = before;
        }
        if (firstException == 0)
            return replace(line, std::move(text));
        changes_.edits.remove(line);
        changes_.edits.insertBefore(firstException, std::move(text));
    }
    std::size_t size() const { return document_.size(); }

    DraftChanges take() { return std::move(changes_); }

private:
    static bool IsComment(const ResponseLine& line)
    {
        return line.kind == LineKind::Comment || line.kind == LineKind::ExceptionComment;
    }

    std::size_t orderOf(const std::string& key) const
    {
        const std::string comp = HeaderWordOf(HeaderWord::Comp).name;
        if (key == EditionKey())
            return kEditionOrder;
        if (key.starts_with(comp + " ")) {
            const std::string name = key.substr(comp.size() + 1);
            for (const ComponentEntry* c = ComponentCatalog; c->componentBit != 0; ++c) {
                if (CatalogText(c->nameId) == name)
                    return ComponentOrder(c->componentBit);
            }
            return kFirstComponentOrder;
        }
        if (const std::optional<HeaderWord> word = HeaderWordNamed(key))
            return *word == HeaderWord::File ? kFileOrder : OptionOrder(*word);
        const std::optional<std::size_t> row = FindKeyword(key);
        return row ? KeywordOrder(*row) : kFirstKeywordOrder;
    }

    const ResponseDocument& document_;
    const CodePageText& codePage_;
    std::map<std::string, std::size_t> lineOfKey_;
    std::map<std::size_t, std::size_t> placed_;  // the line of each fact the file states, by order
    DraftChanges changes_;
};

bool Applies(std::size_t row, const std::optional<ULONG>& edition)
{
    return edition && AppliesToEdition(KeywordCatalog[row], ProductCatalog[*edition].keywordBit);
}

// The title the writer wrote, and the first COMP, name the new edition; the range comments of the
// keywords the two editions do not share go or come.
void ChangeEdition(ChangeMaker& maker, const Draft& read, const Draft& wanted)
{
    if (read.edition == wanted.edition || !wanted.edition)
        return;
    const ULONG edition = *wanted.edition;
    if (maker.size() >= 1) {
        const ResponseLine first = maker.typed(1);
        if (first.commentKind == CommentKind::Title && first.titleEdition != edition)
            maker.replace(1, "* " + EditionLongName(edition));
    }
    const std::string shortName = EditionShortName(edition);
    if (const std::size_t line = maker.lineOf(EditionKey()))
        maker.setValue(line, shortName);
    else
        maker.insert(kEditionOrder, AssignmentLine(HeaderWordOf(HeaderWord::Comp).name, shortName));
    for (const auto& [row, line] : read.rangeLines) {
        if (!Applies(row, wanted.edition) && !wanted.values.contains(row))
            maker.removeComment(line);
    }
    for (std::size_t row = 0; KeywordCatalog[row].name != nullptr; ++row) {
        // A keyword with a line already, or one the old edition had and the file took out, keeps it so.
        const bool hasLine = read.rangeLines.contains(row) || read.values.contains(row);
        if (Applies(row, wanted.edition) && !hasLine && !Applies(row, read.edition) && !wanted.values.contains(row))
            maker.insert(KeywordOrder(row), RangeCommentLine(static_cast<ULONG>(row)));
    }
}

void ChangeComponents(ChangeMaker& maker, const Draft& read, const Draft& wanted)
{
    const std::string comp = HeaderWordOf(HeaderWord::Comp).name;
    for (const ComponentEntry* c = ComponentCatalog; c->componentBit != 0; ++c) {
        const bool had = (read.components & c->componentBit) != 0;
        const bool wants = (wanted.components & c->componentBit) != 0;
        if (had == wants)
            continue;
        const std::string name = CatalogText(c->nameId);
        if (had) {
            if (const std::size_t line = maker.lineOf(AssignmentKey(comp, name)))
                maker.remove(line);
        } else {
            maker.insert(ComponentOrder(c->componentBit), AssignmentLine(comp, name));
        }
    }
}

void ChangeDirectory(ChangeMaker& maker, const Draft& read, const Draft& wanted)
{
    if (read.directory == wanted.directory)
        return;
    const std::string name = HeaderWordOf(HeaderWord::File).name;
    const std::size_t line = maker.lineOf(name);
    if (!wanted.directory) {
        if (line != 0)
            maker.remove(line);
    } else if (line != 0) {
        maker.setValue(line, *wanted.directory);
    } else {
        maker.insert(kFileOrder, AssignmentLine(name, *wanted.directory));
    }
}

void ChangeOption(ChangeMaker& maker, HeaderWord word, bool value, bool stated)
{
    const HeaderWordEntry& entry = HeaderWordOf(word);
    const std::size_t line = maker.lineOf(entry.name);
    const char* wanted = value ? entry.yes : entry.no;
    if (!stated) {
        if (line != 0)
            maker.remove(line);
    } else if (line == 0) {
        maker.insert(OptionOrder(word), AssignmentLine(entry.name, wanted));
    } else if (TrimTrailingSpaces(maker.typed(line).value) != wanted) {
        maker.setValue(line, wanted);
    }
}

void ChangeValues(ChangeMaker& maker, const Draft& read, const Draft& wanted)
{
    std::map<std::size_t, bool> rows;
    for (const auto& [row, value] : read.values)
        rows[row] = true;
    for (const auto& [row, value] : wanted.values)
        rows[row] = true;
    for (const auto& [row, unused] : rows) {
        const auto before = read.values.find(row);
        const auto after = wanted.values.find(row);
        const bool had = before != read.values.end();
        const bool has = after != wanted.values.end();
        if (had == has && (!had || before->second == after->second))
            continue;
        const std::string name = KeywordCatalog[row].name;
        const std::size_t line = had ? maker.lineOf(name) : 0;
        const auto range = read.rangeLines.find(row);
        if (has) {
            if (line != 0)
                maker.setValue(line, after->second);
            else if (range != read.rangeLines.end())
                maker.fillRange(range->second, AssignmentLine(name, after->second));
            else
                maker.insert(KeywordOrder(row), AssignmentLine(name, after->second));
        } else if (line != 0) {
            // Its exceptions would silence the next assignment once the line is a comment.
            maker.removeExceptionsBefore(line);
            if (Applies(row, wanted.edition) && range == read.rangeLines.end())
                maker.replace(line, RangeCommentLine(static_cast<ULONG>(row)));
            else
                maker.remove(line);
        }
    }
}

}  // namespace

DraftChanges ChangesToDraft(const ResponseDocument& document, const Draft& read, const Draft& wanted, const CodePageText& codePage)
{
    ChangeMaker maker(document, read, codePage);
    ChangeDirectory(maker, read, wanted);
    ChangeEdition(maker, read, wanted);
    ChangeComponents(maker, read, wanted);
    ChangeOption(maker, HeaderWord::CfgUpdate, wanted.cfgUpdate, wanted.cfgUpdateStated);
    ChangeOption(maker, HeaderWord::SaveBackup, wanted.saveBackup, wanted.saveBackupStated);
    ChangeValues(maker, read, wanted);
    return maker.take();
}
