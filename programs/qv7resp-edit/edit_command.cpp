#include "qv7resp_edit/edit_command.h"

#include <iterator>
#include <variant>

namespace {

// The id of commands that merge: keys typed one after another into the same text.
constexpr int kTyping = 1;

}  // namespace

EditCommand::EditCommand(EditDocument& document, DocumentEdit edit) : document_(document), edit_(std::move(edit))
{
    setText(QString::fromStdString(edit_.description));
}

void EditCommand::undo()
{
    document_.undo(edit_);
}

void EditCommand::redo()
{
    if (made_) {
        made_ = false;
        return;
    }
    document_.redo(edit_);
}

int EditCommand::id() const
{
    return edit_.typing ? kTyping : -1;
}

bool EditCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const EditCommand*>(other);
    if (next->edit_.description != edit_.description)
        return false;
    edit_.steps.insert(edit_.steps.end(), next->edit_.steps.begin(), next->edit_.steps.end());
    // Typed back to where the run began (the line's own Ctrl+Z, or as many Backspaces as keys):
    // no change at all, and the stack drops it, clean again where it was clean.
    const auto* first = std::get_if<DocumentEdit::HeaderStep>(&edit_.steps.front());
    const auto* last = std::get_if<DocumentEdit::HeaderStep>(&edit_.steps.back());
    setObsolete(first != nullptr && last != nullptr && first->before == last->after);
    return true;
}
