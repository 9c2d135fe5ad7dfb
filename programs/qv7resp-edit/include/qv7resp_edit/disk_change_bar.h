// The bar over the keywords that says the file changed on disk while it was open here, with the
// two ways on: load it again, or keep the version in the window.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

class DiskChangeBar : public QFrame {
public:
    explicit DiskChangeBar(QWidget* parent);

    // Shows `text`; Reload only when there is a file to load again.
    // With `canKeep` false, the bar tells of a change the user cannot answer here, and goes once
    // the change is undone.
    void showChange(const QString& text, bool canReload, bool canKeep = true);

    QLabel* message() const { return message_; }
    QPushButton* reloadButton() const { return reload_; }
    QPushButton* keepButton() const { return keep_; }

private:
    QLabel* message_ = nullptr;
    QPushButton* reload_ = nullptr;
    QPushButton* keep_ = nullptr;
};
