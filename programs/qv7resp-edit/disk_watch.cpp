/*
 * Tells a listener how the document's file on disk compares with what the document knows of it. A
 * notice from Qt starts a short timer, and its timeout makes the comparison and passes the result
 * on. A change answered with keepMine() is remembered and not reported again while the disk stays
 * as it was then.
 */
#include "qv7resp_edit/disk_watch.h"

#include "qv7resp_edit/shown_path.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

DiskWatch::DiskWatch(const EditDocument& document, Listener listener, QObject* parent)
    : QObject(parent), document_(document), listener_(std::move(listener))
{
    watcher_ = new QFileSystemWatcher(this);
    soon_ = new QTimer(this);
    soon_->setObjectName(QStringLiteral("diskLook"));  // for a test to wait for the look to be over
    soon_->setSingleShot(true);
    soon_->setInterval(100);
    connect(soon_, &QTimer::timeout, this, [this] { look(); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { lookSoon(); });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { lookSoon(); });
}

void DiskWatch::restart()
{
    keptOver_.reset();
    watchFile();
}

void DiskWatch::lookSoon()
{
    // Starting again begins the wait anew, so a burst of notices ends in one look, 100 ms after
    // the last.
    soon_->start();
}

void DiskWatch::look()
{
    // Qt stops watching a file once it is removed or renamed, so the paths are set again at each
    // look.
    watchFile();
    const DiskChange change = document_.diskChange();
    if (change == DiskChange::None) {
        keptOver_.reset();
    } else if (keptOver_ && *keptOver_ == KeptOver{change, ReadDiskFile(document_.path())}) {
        // The same change with the same file state was already answered. A deleted file reads as
        // nullopt both times and so matches too.
        return;
    } else {
        keptOver_.reset();
    }
    listener_(change);
}

void DiskWatch::keepMine()
{
    keptOver_ = KeptOver{document_.diskChange(), ReadDiskFile(document_.path())};
}

void DiskWatch::watchFile()
{
    if (!watcher_->files().isEmpty())
        watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
    if (document_.path().empty())
        return;
    const QString path = ShownPath(document_.path());
    QDir folder = QFileInfo(path).absoluteDir();
    // Climbs to the nearest folder that exists: for /a/b/x with b gone, /a is watched, and the
    // return of b starts a look.
    while (!folder.exists() && folder.cdUp()) {
    }
    watcher_->addPath(folder.absolutePath());
    if (QFileInfo::exists(path))
        watcher_->addPath(path);
}

QString DiskChangeText(DiskChange change, const std::string& path)
{
    const QString name = QFileInfo(ShownPath(path)).fileName();
    switch (change) {
    case DiskChange::None:
        break;
    case DiskChange::Changed:
        return QObject::tr("%1 was changed on disk by another program since it was opened or saved here.").arg(name);
    case DiskChange::Deleted:
        return QObject::tr("%1 was deleted from disk since it was opened or saved here.").arg(name);
    case DiskChange::ReplacedByLink:
        return QObject::tr("%1 was replaced on disk by a link to %2.").arg(name, ShownPath(LinkTarget(path)));
    case DiskChange::NotAFile:
        return QObject::tr("%1 on disk is no longer a file but another kind of entry.").arg(name);
    }
    return QString();
}
