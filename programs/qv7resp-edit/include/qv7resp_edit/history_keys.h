// The keys of the window's history (Undo, Redo) kept for it in a text field, which would otherwise
// take them for its own undo: what Ctrl+Z does is what the Edit menu says it does, and a field the
// document's history covers keeps one history, not two.
#pragma once

#include <QObject>

class QWidget;

class HistoryKeys : public QObject {
public:
    // Gives the history's keys to the window's actions while `field` has the focus.
    static void KeepFor(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
