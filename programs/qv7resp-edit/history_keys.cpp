/*
 * Keeps a text field from claiming the undo and redo keys, so that they reach the window's
 * shortcuts.
 */
#include "qv7resp_edit/history_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

void HistoryKeys::KeepFor(QWidget* field)
{
    field->installEventFilter(new HistoryKeys(field));
}

bool HistoryKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Both redo combinations are named because the platform's standard Redo may cover only one.
    const bool history = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                         key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
                         key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
    if (!history)
        return QObject::eventFilter(watched, event);
    // Not taken by the field: the shortcut goes to the window's action.
    event->ignore();
    // Stops the event here: a field that saw it could accept it and take the key itself.
    return true;
}
