// The steps every change of a document is made of, each recorded as it is made, and the history's
// way back and forth over them: a change undone is its steps applied backwards, made again is them
// applied forwards.
#include "qv7resp_edit/edit_document.h"

// Closes the steps journalled since the last call into one edit. With no step made, as when a
// value is set to what it already was, nothing is announced or recorded.
void EditDocument::finishEdit(DocumentChange what, std::string description, bool typing)
{
    if (journal_.empty())
        return;
    DocumentEdit edit{what, std::move(description), std::move(journal_), typing};
    journal_.clear();
    changed(what);
    // Last: the history may find the document back where it was saved, and say so.
    if (recorder_)
        recorder_(std::move(edit));
}

void EditDocument::undo(const DocumentEdit& edit)
{
    // Backwards, because an index holds only in the state its step was made in. With A and B
    // listed and place 0 removed twice, B must return to 0 before A does, or they end up swapped.
    for (auto step = edit.steps.rbegin(); step != edit.steps.rend(); ++step)
        apply(*step, false);
    // apply() journals nothing and the recorder is not called, so an undo does not become an edit
    // of its own.
    changed(edit.change);
}

void EditDocument::redo(const DocumentEdit& edit)
{
    for (const DocumentEdit::Step& step : edit.steps)
        apply(step, true);
    changed(edit.change);
}

DraftHeader EditDocument::header() const
{
    return {draft_.edition, draft_.components, draft_.directory, draft_.cfgUpdate, draft_.saveBackup, draft_.cfgUpdateStated, draft_.saveBackupStated};
}

// Writes without a journal entry, so that apply() can use it; changeHeader() is the recorded way.
// It must cover the same fields as header(), or an undo would lose one.
void EditDocument::setHeader(const DraftHeader& header)
{
    draft_.edition = header.edition;
    draft_.components = header.components;
    draft_.directory = header.directory;
    draft_.cfgUpdate = header.cfgUpdate;
    draft_.saveBackup = header.saveBackup;
    draft_.cfgUpdateStated = header.cfgUpdateStated;
    draft_.saveBackupStated = header.saveBackupStated;
}

void EditDocument::changeHeader(const DraftHeader& changed)
{
    DraftHeader before = header();
    if (before == changed)
        return;
    setHeader(changed);
    journal_.emplace_back(std::in_place_type<DocumentEdit::HeaderStep>, DocumentEdit::HeaderStep{std::move(before), changed});
}

// No value means no entry for the row, which differs from an empty string. The step keeps that
// difference, so undoing a first value erases the row again.
void EditDocument::putValue(std::size_t row, std::optional<std::string> value)
{
    const auto found = draft_.values.find(row);
    std::optional<std::string> before = found == draft_.values.end() ? std::nullopt : std::optional<std::string>(found->second);
    if (before == value)
        return;
    if (value)
        draft_.values[row] = *value;
    else
        draft_.values.erase(row);
    journal_.emplace_back(std::in_place_type<DocumentEdit::ValueStep>, DocumentEdit::ValueStep{row, std::move(before), std::move(value)});
}

void EditDocument::insertStray(std::size_t index, Stray line)
{
    strays_.insert(strays_.begin() + static_cast<std::ptrdiff_t>(index), line);
    journal_.emplace_back(std::in_place_type<DocumentEdit::StrayStep>, DocumentEdit::StrayStep{index, std::move(line), true});
}

void EditDocument::eraseStray(std::size_t index)
{
    // Moved out before the erase destroys it, for the journal to hold: an undo puts it back from
    // there.
    Stray line = std::move(strays_.at(index));
    strays_.erase(strays_.begin() + static_cast<std::ptrdiff_t>(index));
    journal_.emplace_back(std::in_place_type<DocumentEdit::StrayStep>, DocumentEdit::StrayStep{index, std::move(line), false});
}

// The line must not be mended already: the step keeps no earlier text, and undoing it erases the
// entry altogether.
void EditDocument::mendLine(std::size_t line, std::string text)
{
    mended_[line] = text;
    // The cached base was built from the mended lines, so base() has to build it again.
    base_.reset();
    journal_.emplace_back(std::in_place_type<DocumentEdit::MendStep>, DocumentEdit::MendStep{line, std::move(text)});
}

// A key not met before gets an empty list through operator[]; apply() drops the entry again when
// an undo leaves it empty. Without a key, the comments are those at the end.
std::vector<KeptComment>& EditDocument::commentsBefore(const std::optional<std::string>& key)
{
    return key ? draft_.comments.before[*key] : draft_.comments.atEnd;
}

void EditDocument::insertComments(std::optional<std::string> key, std::size_t at, std::vector<KeptComment> comments)
{
    if (comments.empty())
        return;
    std::vector<KeptComment>& list = commentsBefore(key);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), comments.begin(), comments.end());
    journal_.emplace_back(std::in_place_type<DocumentEdit::CommentsStep>, DocumentEdit::CommentsStep{std::move(key), at, std::move(comments)});
}

// Indexes are not checked here: a step fits only the state it was made in, or, backwards, the
// state it left.
void EditDocument::apply(const DocumentEdit::Step& step, bool forward)
{
    if (const auto* header = std::get_if<DocumentEdit::HeaderStep>(&step)) {
        setHeader(forward ? header->after : header->before);
    } else if (const auto* value = std::get_if<DocumentEdit::ValueStep>(&step)) {
        const std::optional<std::string>& to = forward ? value->after : value->before;
        if (to)
            draft_.values[value->row] = *to;
        else
            draft_.values.erase(value->row);
    } else if (const auto* stray = std::get_if<DocumentEdit::StrayStep>(&step)) {
        const auto at = strays_.begin() + static_cast<std::ptrdiff_t>(stray->index);
        // An insertion made again (true, true) and a removal undone (false, false) both insert;
        // the mixed pairs erase.
        if (stray->inserted == forward)
            strays_.insert(at, stray->line);
        else
            strays_.erase(at);
    } else if (const auto* mend = std::get_if<DocumentEdit::MendStep>(&step)) {
        if (forward)
            mended_[mend->line] = mend->text;
        else
            mended_.erase(mend->line);
        base_.reset();
    } else if (const auto* comments = std::get_if<DocumentEdit::CommentsStep>(&step)) {
        std::vector<KeptComment>& list = commentsBefore(comments->key);
        const auto at = list.begin() + static_cast<std::ptrdiff_t>(comments->at);
        if (forward) {
            list.insert(at, comments->comments.begin(), comments->comments.end());
        } else {
            // With a place of 2 and three comments, this takes out places 2 to 4, the block
            // insertComments() put in.
            list.erase(at, at + static_cast<std::ptrdiff_t>(comments->comments.size()));
            if (comments->key && list.empty())
                draft_.comments.before.erase(*comments->key);
        }
    }
}
