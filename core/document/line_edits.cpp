/*
 * Gathers changes keyed by old line number in two ordered maps, one for lines replaced, removed or
 * given a new line end, one for lines put in, and plays them against a document in a single
 * forward walk. The order in which changes to different lines were gathered therefore has no
 * effect on the result. steps() tells the outcome as kept, removed and added lines, appliedTo()
 * builds the document itself, and both settle line ends by the same rule, so a change to one must
 * be made in the other. EditsBetween() goes the other way and derives edits from two documents.
 */
#include "core/document/line_edits.h"

void LineEdits::replace(std::size_t line, std::string text)
{
    changes_[line].text = std::move(text);
}

void LineEdits::setEnd(std::size_t line, LineEnd end)
{
    changes_[line].end = end;
}

void LineEdits::remove(std::size_t line)
{
    // The flag wins over any text or line end set for the line, before or after, since both walks
    // test it first.
    changes_[line].removed = true;
}

void LineEdits::insertBefore(std::size_t line, std::string text)
{
    // Only keys from 1 to one past the document's last line are visited; text under any other key
    // goes nowhere.
    inserted_[line].push_back(std::move(text));
}

bool LineEdits::replacesOrRemoves(std::size_t line) const
{
    const auto found = changes_.find(line);
    return found != changes_.end() && (found->second.removed || found->second.text);
}

bool LineEdits::removes(std::size_t line) const
{
    const auto found = changes_.find(line);
    return found != changes_.end() && found->second.removed;
}

std::vector<LineEdits::Step> LineEdits::steps(const ResponseDocument& document) const
{
    using Kind = Step::Kind;
    const LineEnd usual = document.usualEnd();
    const bool endsWithoutLineEnd = document.size() > 0 && document.line(document.size()).end == LineEnd::None;
    // The lines of the new document, each with the old line it was, if any, unchanged.
    struct Out {
        DocumentLine line;
        std::size_t oldLine = 0;  // 0: put in
        bool changed = false;
    };
    std::vector<Out> out;
    std::vector<std::size_t> removedBefore;  // old lines removed, by the index in `out` they preceded
    std::vector<std::size_t> removedAt;
    const auto putIn = [&](std::size_t before) {
        const auto found = inserted_.find(before);
        if (found == inserted_.end())
            return;
        for (const std::string& text : found->second)
            out.push_back({{text, usual}, 0, true});
    };
    for (std::size_t number = 1; number <= document.size(); ++number) {
        putIn(number);
        const DocumentLine& old = document.line(number);
        const auto change = changes_.find(number);
        if (change == changes_.end()) {
            out.push_back({old, number, false});
            continue;
        }
        if (change->second.removed) {
            removedAt.push_back(number);
            removedBefore.push_back(out.size());
            continue;
        }
        // Taken by reference because the views made from it outlive this turn of the loop; a copy
        // would leave them dangling.
        const std::optional<std::string>& text = change->second.text;
        DocumentLine line{text ? std::string_view(*text) : old.text, change->second.end.value_or(old.end)};
        // A replacement with the same bytes and line end counts as no change and is told as Keep.
        const bool changed = line != old;
        out.push_back({std::move(line), number, changed});
    }
    putIn(document.size() + 1);
    // Only the last line may go without a line end; it does when the old last line did.
    for (std::size_t i = 0; i < out.size(); ++i) {
        DocumentLine& line = out[i].line;
        const bool last = i + 1 == out.size();
        // With "c" put after the last line of "a CRLF b", b gains the usual CR LF and c has none.
        // An old line that becomes last through a removal keeps its own line end.
        const LineEnd end = line.end == LineEnd::None && !last ? usual : last && endsWithoutLineEnd && out[i].oldLine == 0 ? LineEnd::None : line.end;
        if (end != line.end) {
            line.end = end;
            // Compared afresh, as the correction can also undo a change: a middle CR LF line set
            // to None gets CR LF back and is kept.
            out[i].changed = out[i].oldLine == 0 || line != document.line(out[i].oldLine);
        }
    }
    std::vector<Step> steps;
    std::size_t nextRemoved = 0;
    const auto removeUpTo = [&](std::size_t index) {
        // The indexes never decrease, so one cursor is enough, and neighbouring removals come out
        // in old order.
        for (; nextRemoved < removedAt.size() && removedBefore[nextRemoved] <= index; ++nextRemoved)
            steps.push_back({Kind::Remove, removedAt[nextRemoved], document.line(removedAt[nextRemoved])});
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        removeUpTo(i);
        if (out[i].oldLine != 0 && !out[i].changed) {
            steps.push_back({Kind::Keep, out[i].oldLine, out[i].line});
            continue;
        }
        if (out[i].oldLine != 0)
            steps.push_back({Kind::Remove, out[i].oldLine, document.line(out[i].oldLine)});
        steps.push_back({Kind::Add, 0, out[i].line});
    }
    // Lines removed after the last line that came out are still waiting here.
    removeUpTo(out.size());
    return steps;
}

ResponseDocument LineEdits::appliedTo(const ResponseDocument& document) const
{
    if (empty())
        return document;
    // One pass, a line held back until the next one shows it was not the last: only the last
    // line may go without a line end (as steps() lays down).
    const LineEnd usual = document.usualEnd();
    const bool endsWithoutLineEnd = document.size() > 0 && document.line(document.size()).end == LineEnd::None;
    DocumentBuilder changed;
    changed.reserve(document.bytes().size() + 64);
    std::optional<DocumentLine> held;
    bool heldPutIn = false;
    const auto add = [&](DocumentLine line, bool putIn) {
        if (held) {
            if (held->end == LineEnd::None)
                held->end = usual;
            changed.add(*held);
        }
        // Holds views into the old document or these edits, not into the builder's growing buffer.
        held = line;
        heldPutIn = putIn;
    };
    const auto putIn = [&](std::size_t before) {
        if (const auto found = inserted_.find(before); found != inserted_.end()) {
            for (const std::string& text : found->second)
                add({text, usual}, true);
        }
    };
    for (std::size_t number = 1; number <= document.size(); ++number) {
        putIn(number);
        const DocumentLine old = document.line(number);
        const auto change = changes_.find(number);
        if (change == changes_.end()) {
            add(old, false);
        } else if (!change->second.removed) {
            const std::optional<std::string>& text = change->second.text;
            add({text ? std::string_view(*text) : old.text, change->second.end.value_or(old.end)}, false);
        }
    }
    putIn(document.size() + 1);
    if (held) {
        // The counterpart of the oldLine == 0 test in steps(). Nothing is held when every line was
        // removed and none put in.
        if (heldPutIn && endsWithoutLineEnd)
            held->end = LineEnd::None;
        changed.add(*held);
    }
    return changed.take();
}

LineEdits EditsBetween(const ResponseDocument& from, const ResponseDocument& to)
{
    LineEdits edits;
    if (from.size() == to.size()) {
        for (std::size_t number = 1; number <= from.size(); ++number) {
            const DocumentLine a = from.line(number);
            const DocumentLine b = to.line(number);
            if (a.text != b.text)
                edits.replace(number, std::string(b.text));
            // Compared apart from the text, so a line differing only in its end does not count as
            // replaced.
            if (a.end != b.end)
                edits.setEnd(number, b.end);
        }
        return edits;
    }
    for (std::size_t number = 1; number <= from.size(); ++number)
        edits.remove(number);
    // One shared key past the end keeps these lines in order and behind all the removals.
    for (std::size_t number = 1; number <= to.size(); ++number)
        edits.insertBefore(from.size() + 1, std::string(to.line(number).text));
    return edits;
}
