// A change the user made to the document, on Qt's undo stack: undone and made again by the
// document from the steps it recorded. A run of keys typed into the install directory is one
// command.
#pragma once

#include "qv7resp_edit/edit_document.h"

#include <QUndoCommand>

class EditCommand : public QUndoCommand {
public:
    // `edit` has just been made: the stack's first redo() leaves the document as it is.
    EditCommand(EditDocument& document, DocumentEdit edit);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    EditDocument& document_;
    DocumentEdit edit_;
    bool made_ = true;
};
