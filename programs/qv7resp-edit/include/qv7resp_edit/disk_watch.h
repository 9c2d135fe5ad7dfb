// Watches the open document's file on disk: the system's notices of the file and its folder, and
// a look whenever the window asks (when it is active again). Says what it finds, once for each
// state of the disk, and nothing more of a change the user chose to keep their version over.
#pragma once

#include "qv7resp_edit/edit_document.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QFileSystemWatcher;
class QTimer;

class DiskWatch : public QObject {
public:
    // Hears what became of the file at each look: None once it is the one opened or saved again.
    using Listener = std::function<void(DiskChange)>;
    DiskWatch(const EditDocument& document, Listener listener, QObject* parent);

    // Watches the document's file anew, as after it was opened or saved: a save replaces the file,
    // and what the user kept their version over is past.
    void restart();
    // Looks at the disk shortly: the several notices one save by another program makes are one look.
    void lookSoon();
    // Looks now, and tells the listener.
    void look();
    // The user keeps their version over the change there is now: it is not told again.
    void keepMine();

private:
    // Watches the file and the nearest folder there is of it: a folder deleted and made again, file
    // and all, is noticed.
    void watchFile();

    // What the disk was when the user chose to keep their version.
    struct KeptOver {
        DiskChange change;
        std::optional<DiskFile> file;
        bool operator==(const KeptOver&) const = default;
    };

    const EditDocument& document_;
    Listener listener_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* soon_ = nullptr;
    std::optional<KeptOver> keptOver_;
};

// What became of the file at `path`, in words, naming it by its file name.
QString DiskChangeText(DiskChange change, const std::string& path);
