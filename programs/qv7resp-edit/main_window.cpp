#include "qv7resp_edit/main_window.h"

#include "qv7resp_edit/edit_command.h"
#include "qv7resp_edit/history_keys.h"
#include "qv7resp_edit/recovery_copy.h"
#include "qv7resp_edit/shown_path.h"
#include "qv7resp_edit/value_delegate.h"

#include "core/base/files.h"
#include "core/base/output_failure_text.h"

#include <QCheckBox>
#include <QDateTime>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <variant>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFileTypes = QObject::tr("Response files (*.rsp);;All files (*)");

// The name the user chose, as the system takes it.
std::string FilePath(const QString& chosen)
{
    return QFile::encodeName(chosen).toStdString();
}

// Where Save As starts: at the file, unless its name cannot be shown as it is (the dialog would
// give back another file's name); then in its folder, for a name to be typed, or where the dialog
// starts on its own.
QString SaveAsStart(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    for (const std::string& start : {path, folder}) {
        if (FilePath(ShownPath(start)) == start)
            return ShownPath(start);
    }
    return QString();
}

// What the status bar says: the problems the pane lists and the lines still to resolve.
QString ProblemSummary(int problems, int linesWithoutField)
{
    if (problems == 0 && linesWithoutField == 0)
        return QObject::tr("No problems");
    QStringList parts;
    if (problems > 0)
        parts << (problems == 1 ? QObject::tr("1 problem") : QObject::tr("%1 problems").arg(problems));
    if (linesWithoutField > 0)
        parts << (linesWithoutField == 1 ? QObject::tr("1 line without a field") : QObject::tr("%1 lines without a field").arg(linesWithoutField));
    return parts.join(QStringLiteral(", "));
}

// What a save refused by the system's permissions ran into: the file, which the user may not
// write, or its folder, where the new version is made before it takes the file's place.
QString PermissionDenied(const std::string& path, const QString& otherwise)
{
    const std::string folder = FolderOf(path);
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
        return QObject::tr("you may not write to it (its permissions do not let you)");
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return QObject::tr("you may not make files in its folder %1, where a save writes the new version before it takes the file's place")
            .arg(ShownPath(folder));
    return otherwise;
}

// The standard buttons of a question, Save and Discard, get a mnemonic, as every other button of
// the editor has one: the keyboard answers them with Alt and a letter.
void GiveMnemonics(QMessageBox& box)
{
    if (QAbstractButton* save = box.button(QMessageBox::Save))
        save->setText(QObject::tr("&Save"));
    if (QAbstractButton* discard = box.button(QMessageBox::Discard))
        discard->setText(QObject::tr("&Discard"));
}

}  // namespace

MainWindow::MainWindow(EditDocument document) : WindowDocument(std::move(document))
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    diskBar_ = new DiskChangeBar(central);
    layout->addWidget(diskBar_);
    choice_ = new ChoicePanel(*document_, central);
    layout->addWidget(choice_);

    auto* filterRow = new QHBoxLayout;
    nameFilter_ = new QLineEdit(central);
    nameFilter_->setPlaceholderText(tr("Keyword name"));
    nameFilter_->setAccessibleName(tr("Filter keywords by name"));
    // Ctrl+Z here undoes what the Edit menu says it does, the last change of the file.
    HistoryKeys::KeepFor(nameFilter_);
    auto* filterLabel = new QLabel(tr("Fil&ter:"), central);
    filterLabel->setBuddy(nameFilter_);
    filledInOnly_ = new QCheckBox(tr("Filled &in only"), central);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(nameFilter_, 1);
    filterRow->addWidget(filledInOnly_);
    layout->addLayout(filterRow);

    model_ = new KeywordModel(*document_, this);
    filter_ = new KeywordFilter(this);
    filter_->setSourceModel(model_);
    connect(nameFilter_, &QLineEdit::textChanged, filter_, &KeywordFilter::setNameText);
    connect(filledInOnly_, &QCheckBox::toggled, filter_, &KeywordFilter::setFilledInOnly);

    table_ = new QTableView(central);
    table_->setModel(filter_);
    table_->setItemDelegateForColumn(KeywordModel::Value, new ValueDelegate(*document_, table_));
    table_->setAccessibleName(tr("Keywords"));
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setHighlightSections(false);
    fitColumns();
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Not on a change of the current cell: the filter and the Problems pane move it.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setTabKeyNavigation(false);  // Tab leaves the table, as it leaves every other control
    layout->addWidget(table_, 1);
    setCentralWidget(central);

    lines_ = new LinesPanel(*document_, this);
    linesDock_ = new QDockWidget(tr("Lines without a field"), this);
    linesDock_->setObjectName(QStringLiteral("lines"));
    linesDock_->setFeatures(QDockWidget::DockWidgetMovable);
    linesDock_->setWidget(lines_);
    addDockWidget(Qt::BottomDockWidgetArea, linesDock_);

    problems_ = new QListWidget(this);
    problems_->setAccessibleName(tr("Problems"));
    problems_->setWordWrap(true);
    problemsDock_ = new QDockWidget(tr("Problems"), this);
    problemsDock_->setObjectName(QStringLiteral("problems"));
    problemsDock_->setFeatures(QDockWidget::DockWidgetMovable);
    problemsDock_->setWidget(problems_);
    addDockWidget(Qt::BottomDockWidgetArea, problemsDock_);
    connect(problems_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { goToProblem(item->data(Qt::UserRole).toString()); });

    // A widget of the status bar's own, not a message: the tips a menu shows would wipe a message.
    summary_ = new QLabel(this);
    statusBar()->addWidget(summary_);

    undoStack_ = new QUndoStack(this);
    connect(undoStack_, &QUndoStack::cleanChanged, this, [this](bool clean) {
        document_->setModified(!clean);
        showModified();
    });
    // Changes reach the disk's file only by a save: what another program does to it is noticed,
    // shown in the bar and asked about before a save writes over it.
    diskWatch_ = new DiskWatch(
        *document_,
        [this](DiskChange change) {
            if (change == DiskChange::None && document_->noLongerWritable())
                diskBar_->showChange(tr("You may no longer write %1: its permissions changed since it was opened or saved here. "
                                        "Save As writes the version in this window elsewhere.")
                                         .arg(QFileInfo(ShownPath(document_->path())).fileName()),
                                     false, false);
            else if (change == DiskChange::None)
                diskBar_->hide();
            else
                diskBar_->showChange(DiskChangeText(change, document_->path()),
                                     change == DiskChange::Changed || change == DiskChange::ReplacedByLink);
        },
        this);
    connect(diskBar_->reloadButton(), &QPushButton::clicked, this, [this] { revert(); });
    connect(diskBar_->keepButton(), &QPushButton::clicked, this, [this] {
        diskWatch_->keepMine();
        diskBar_->hide();
        table_->setFocus();
    });

    buildMenus();
    setAcceptDrops(true);
    // The keyboard starts where the work is: the first keyword's value.
    table_->setCurrentIndex(filter_->index(0, KeywordModel::Value));
    table_->setFocus();
    listenToDocument();
    showState();
    diskWatch_->restart();
    fitScreen();
}

void MainWindow::listenToDocument()
{
    document_->setChangeListener([this](DocumentChange what) { documentChanged(what); });
    document_->setEditRecorder([this](DocumentEdit edit) { undoStack_->push(new EditCommand(*document_, std::move(edit))); });
}

void MainWindow::fitScreen()
{
    const QRect available = screen()->availableGeometry();
    // Room for the window's frame, which the window system adds around this size.
    const QSize room(available.width() - 40, available.height() - 60);
    // The component list shows whole rows: all of them where the screen is tall enough.
    choice_->fitComponents(room.height() >= 900 ? 10 : 3);
    resize(std::min(860, room.width()), std::min(760, room.height()));
    // The keywords keep most of the height; the panes below are a few lines each.
    const int pane = fontMetrics().height() * (room.height() >= 700 ? 9 : 5);
    resizeDocks({linesDock_, problemsDock_}, {pane, pane}, Qt::Vertical);
}

MainWindow::~MainWindow()
{
    delete undoStack_;
}

// Every view follows the document through this one notification.
void MainWindow::documentChanged(DocumentChange what)
{
    switch (what) {
    case DocumentChange::Value:
        model_->showValues();
        lines_->follow();  // a keyword filled in is no longer a suggestion
        break;
    case DocumentChange::Components:
    case DocumentChange::Header:
        // As it stands already after the user's own change; not after an undo.
        choice_->load();
        lines_->follow();
        break;
    case DocumentChange::Edition:
    case DocumentChange::Lines: {
        // Other keywords (another edition, or the first one chosen): the widths of the old ones
        // would cut their names.
        const int shown = model_->rowCount();
        model_->refresh();
        if (model_->rowCount() != shown)
            fitColumns();
        choice_->load();
        lines_->follow();
        // The pane hides with its last line; the keyboard goes back to the keywords.
        if (what == DocumentChange::Lines && document_->countLinesWithoutField() == 0)
            table_->setFocus();
        break;
    }
    }
    showState();
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&New"), QKeySequence::New, this, [this] { newFile(); });
    file->addAction(tr("&Open..."), QKeySequence::Open, this, [this] {
        if (!askToSaveChanges(tr("opening another file")))
            return;
        const QString path = QFileDialog::getOpenFileName(this, tr("Open"), QString(), kFileTypes);
        if (!path.isEmpty())
            openFile(FilePath(path));
    });
    file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { save(); });
    // Not every platform's theme binds Save As; the help promises Ctrl+Shift+S.
    file->addAction(tr("Save &As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, [this] { saveAs(); });
    // F5, as the desktop's editors reload a file.
    revert_ = file->addAction(tr("Re&vert to Saved"), QKeySequence(Qt::Key_F5), this, [this] { revert(); });
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* undo = undoStack_->createUndoAction(this, tr("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    edit->addAction(undo);
    QAction* redo = undoStack_->createRedoAction(this, tr("&Redo"));
    // Both keys that desktop editors take for Redo.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(tr("&Find Keyword"), QKeySequence::Find, this, [this] {
        nameFilter_->setFocus(Qt::ShortcutFocusReason);
        nameFilter_->selectAll();
    });
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&Using qv7resp-edit"), QKeySequence::HelpContents, this, [this] { showHelp(); });
    help->addAction(tr("&About qv7resp-edit"), this, [this] {
        // The version as --version prints it.
        QMessageBox::about(this, tr("About qv7resp-edit"),
                           tr("<p><b>qv7resp-edit %1</b></p><p>Opens, fills in, checks and saves response files for unattended "
                              "OXM QV7 installations.</p><p>Copyright (C) 2026 The qv7resp developers. License MIT.</p>")
                               .arg(QStringLiteral(QV7RESP_EDIT_VERSION)));
    });
}

void MainWindow::load(EditDocument document)
{
    *document_ = std::move(document);
    otherNamesChoice_.reset();
    listenToDocument();
    undoStack_->clear();
    diskBar_->hide();
    choice_->load();
    model_->refresh();
    fitColumns();
    lines_->load();
    showState();
    diskWatch_->restart();
}

void MainWindow::fitColumns()
{
    table_->resizeColumnsToContents();
    // Room for a value of some length before it is edited.
    table_->setColumnWidth(KeywordModel::Value, std::max(table_->columnWidth(KeywordModel::Value), fontMetrics().averageCharWidth() * 24));
}

void MainWindow::newFile()
{
    if (askToSaveChanges(tr("starting a new file")))
        load(EditDocument(document_->codePage().codePage(), EditDocument::kNewFileEdition));
}

bool MainWindow::openFile(const std::string& path)
{
    std::variant<EditDocument, std::string> opened = EditDocument::Open(path, document_->codePage().codePage());
    if (const std::string* error = std::get_if<std::string>(&opened)) {
        reportOpenFailure(path, *error);
        return false;
    }
    load(std::get<EditDocument>(std::move(opened)));
    offerRecoveryCopy();
    return true;
}

void MainWindow::offerBytesKeptAside()
{
    const std::string path = document_->path();
    const std::optional<RecoveryCopy> kept = FindBytesKeptAside(path);
    if (!kept)
        return;
    const QString name = QFileInfo(ShownPath(path)).fileName();
    offerKeptBytes(kept->path, QMessageBox::Warning, tr("Open"),
                   tr("A save of %1 in place was cut short: the file may be incomplete. The bytes it had before that save are kept in %2.")
                       .arg(name, ShownPath(kept->path)),
                   tr("Take Them Back puts them in this window, to be saved; Delete Them keeps the file as it is."), tr("&Take Them Back"),
                   tr("&Delete Them"));
}

void MainWindow::offerKeptBytes(const std::string& kept, QMessageBox::Icon icon, const QString& caption, const QString& text,
                                const QString& informative, const QString& take, const QString& drop)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, this);
    box.setInformativeText(informative);
    QPushButton* taken = box.addButton(take, QMessageBox::AcceptRole);
    QPushButton* dropped = box.addButton(drop, QMessageBox::DestructiveRole);
    box.addButton(tr("&Not Now"), QMessageBox::RejectRole);
    box.setDefaultButton(taken);
    box.exec();
    if (box.clickedButton() == dropped) {
        std::remove(kept.c_str());
        return;
    }
    if (box.clickedButton() != taken)
        return;
    std::variant<EditDocument, std::string> opened = EditDocument::Open(kept, document_->codePage().codePage());
    if (const std::string* error = std::get_if<std::string>(&opened)) {
        reportOpenFailure(kept, *error);
        return;
    }
    const std::string path = document_->path();
    std::get<EditDocument>(opened).takePlaceOf(path);
    load(std::get<EditDocument>(std::move(opened)));
    // The bytes are this window's changes now, not saved: should a signal end it, it keeps them
    // again in a recovery copy.
    undoStack_->resetClean();
    std::remove(kept.c_str());
}

void MainWindow::keepRecoveryCopy()
{
    enterOpenValue();
    // Said where no one may see a window any longer: the program is ending.
    if (document_->modified() && !document_->path().empty() && !WriteRecoveryCopy(*document_))
        std::fprintf(stderr, "qv7resp-edit: the changes to %s not saved could not be kept: no place for a recovery copy\n",
                     document_->path().c_str());
}

void MainWindow::offerRecoveryCopy()
{
    const std::string path = document_->path();
    if (path.empty())
        return;
    offerBytesKeptAside();
    const std::optional<RecoveryCopy> copy = FindRecoveryCopy(path);
    if (!copy)
        return;
    const QString name = QFileInfo(ShownPath(path)).fileName();
    const QString when = QLocale().toString(QDateTime::fromSecsSinceEpoch(copy->written), QLocale::ShortFormat);
    offerKeptBytes(copy->path, QMessageBox::Question, tr("Recover"),
                   tr("%1 has changes that were not saved when qv7resp-edit was ended on %2.").arg(name, when),
                   tr("Recover puts them in this window, to be saved; Discard deletes them."), tr("&Recover"), tr("&Discard"));
}

void MainWindow::reportOpenFailure(const std::string& path, const std::string& reason)
{
    QMessageBox::critical(this, tr("Open"), tr("%1 cannot be opened: %2").arg(ShownPath(path), QString::fromStdString(reason)));
}

void MainWindow::showState()
{
    const QString name = document_->path().empty() ? tr("New file") : QFileInfo(ShownPath(document_->path())).fileName();
    setWindowTitle(name + QStringLiteral("[*] - qv7resp-edit"));
    showModified();
    const std::size_t strays = document_->countLinesWithoutField();
    if (strays > 0 && linesDock_->isHidden()) {
        // Back beside the problems, each half the window's width.
        linesDock_->show();
        resizeDocks({linesDock_, problemsDock_}, {width() / 2, width() / 2}, Qt::Horizontal);
    }
    linesDock_->setVisible(strays > 0);
    problems_->clear();
    const std::vector<Diagnostic>& problems = document_->problems();
    // The problems of the file as it would be saved: at most one or two for each of its lines, as
    // the lines without a field are listed apart.
    for (const Diagnostic& d : problems) {
        auto* item = new QListWidgetItem(QString::fromStdString(d.message), problems_);
        item->setData(Qt::UserRole, QString::fromStdString(document_->codePage().toUtf8(d.keyword)));
    }
    summary_->setText(ProblemSummary(static_cast<int>(problems.size()), static_cast<int>(strays)));
}

void MainWindow::showModified()
{
    setWindowModified(document_->modified());
    revert_->setEnabled(!document_->path().empty() && document_->modified());
}

void MainWindow::goToProblem(const QString& keyword)
{
    if (keyword == QLatin1String("FILE")) {
        choice_->directory()->setFocus();
        return;
    }
    if (keyword == QLatin1String("COMP")) {
        choice_->components()->setFocus();
        return;
    }
    // A problem of a keyword the filter hides shows every keyword again.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < filter_->rowCount(); ++row) {
            if (filter_->index(row, KeywordModel::Name).data().toString() == keyword) {
                const QModelIndex value = filter_->index(row, KeywordModel::Value);
                table_->setCurrentIndex(value);
                table_->scrollTo(value);
                table_->setFocus();
                return;
            }
        }
        nameFilter_->clear();
        filledInOnly_->setChecked(false);
    }
}

void MainWindow::enterOpenValue()
{
    // The table holds no widgets of its own: one at the current cell is its open editor.
    QWidget* editor = table_->indexWidget(table_->currentIndex());
    QAbstractItemDelegate* delegate = table_->itemDelegateForIndex(table_->currentIndex());
    if (editor == nullptr || delegate == nullptr)
        return;
    // As Enter would: the view takes the value and closes the editor.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor);
}

bool MainWindow::save()
{
    if (document_->path().empty())
        return saveAs();
    return saveTo(document_->path());
}

bool MainWindow::saveAs()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save As"), SaveAsStart(document_->path()), kFileTypes);
    return !path.isEmpty() && saveTo(FilePath(path));
}

bool MainWindow::saveTo(const std::string& path)
{
    enterOpenValue();
    if (!document_->draft().edition) {
        QMessageBox::warning(this, tr("Save"), tr("The file names no product; choose the one it is for first."));
        choice_->edition()->setFocus();
        return false;
    }
    if (const std::size_t count = document_->countLinesWithoutField(); count > 0) {
        QMessageBox::warning(this, tr("Save"),
                             (count == 1 ? tr("1 line of the file opened has no place in the file saved.")
                                         : tr("%1 lines of the file opened have no place in the file saved.").arg(count)) +
                                 tr(" Use the suggestion or remove each one under \"Lines without a field\" first."));
        linesDock_->show();
        lines_->lines()->setFocus();
        return false;
    }
    if (!document_->directoryFits()) {
        QMessageBox::warning(this, tr("Save"), tr("The install directory is longer than a response file can hold (259 bytes); shorten it "
                                                  "first."));
        choice_->directory()->setFocus();
        return false;
    }
    EditDocument::Overwriting overwriting = EditDocument::Overwriting::TheKnownOnly;
    if (path == document_->path()) {
        const bool changed = document_->diskChange() != DiskChange::None;
        bool savedElsewhere = false;
        if (!askToWriteOverDisk(savedElsewhere))
            return savedElsewhere;
        if (changed)
            overwriting = EditDocument::Overwriting::Anything;
    }
    if (document_->hasErrors()) {
        QStringList errors;
        for (const Diagnostic& d : document_->problems()) {
            if (d.severity == Severity::Error)
                errors << QString::fromStdString(d.message);
        }
        QMessageBox box(QMessageBox::Warning, tr("Save"), tr("The file breaks these rules; an installation may refuse it:"),
                        QMessageBox::NoButton, this);
        box.setInformativeText(errors.join(QLatin1Char('\n')));
        QPushButton* anyway = box.addButton(tr("Save &anyway"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        if (box.clickedButton() != anyway)
            return false;
    }
    const std::optional<EditDocument::OtherNames> otherNames = askAboutOtherNames(path);
    if (!otherNames)
        return false;
    OutputResult result = document_->save(path, overwriting, *otherNames);
    // Another program's save came between the look above and this one's: nothing of it is lost,
    // and the user is asked again.
    while (result.failure && result.failure->reason == OutputFailure::Reason::ChangedMeanwhile) {
        checkDisk();
        bool savedElsewhere = false;
        if (!askToWriteOverDisk(savedElsewhere))
            return savedElsewhere;
        result = document_->save(path, EditDocument::Overwriting::Anything, *otherNames);
    }
    if (const std::optional<OutputFailure>& failure = result.failure) {
        QString why = QString::fromLocal8Bit(DescribeOutputFailure(*failure));
        if (failure->reason == OutputFailure::Reason::Exists && *otherNames == EditDocument::OtherNames::Keep)
            why = tr("an earlier save of it in place was cut short, and the bytes the file had before are kept in %1; open the file "
                     "again to take them back, or delete that file")
                      .arg(ShownPath(KeptAsidePath(path)));
        else if (failure->reason == OutputFailure::Reason::Exists)
            why = tr("another program made a file of that name while it was being saved, and that file is kept");
        else if (failure->reason == OutputFailure::Reason::System && (failure->error == EACCES || failure->error == EPERM))
            why = PermissionDenied(path, why);
        QMessageBox::critical(this, tr("Save"), tr("%1 was not saved: %2").arg(ShownPath(path), why));
        return false;
    }
    undoStack_->setClean();
    diskBar_->hide();
    showState();
    diskWatch_->restart();
    // The changes an earlier end by a signal kept are in the file now.
    if (const std::optional<RecoveryCopy> copy = FindRecoveryCopy(path))
        std::remove(copy->path.c_str());
    if (result.folderNotSynced != 0)
        QMessageBox::warning(this, tr("Save"),
                             tr("%1 was %2.").arg(ShownPath(path), QString::fromLocal8Bit(DescribeFolderNotSynced(result.folderNotSynced))));
    return true;
}

std::optional<EditDocument::OtherNames> MainWindow::askAboutOtherNames(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink < 2)
        return EditDocument::OtherNames::Cut;
    if (otherNamesChoice_ && otherNamesChoice_->first == path)
        return otherNamesChoice_->second;
    const QString name = QFileInfo(ShownPath(path)).fileName();
    const int others = static_cast<int>(status.st_nlink - 1);
    const QString text = others == 1 ? tr("%1 has another name (a hard link) that shows the same file.").arg(name)
                                     : tr("%1 has %2 other names (hard links) that show the same file.").arg(name).arg(others);
    QMessageBox box(QMessageBox::Question, tr("Save"), text, QMessageBox::NoButton, this);
    box.setInformativeText(tr("Keep Every Name writes this version into the file itself, so that every name shows it. This Name Alone "
                              "saves it as a new file under this name; the other names keep the version they show now."));
    QPushButton* keep = box.addButton(tr("Keep &Every Name"), QMessageBox::AcceptRole);
    QPushButton* alone = box.addButton(tr("This &Name Alone"), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(keep);
    box.exec();
    if (box.clickedButton() != keep && box.clickedButton() != alone)
        return std::nullopt;
    const EditDocument::OtherNames choice = box.clickedButton() == keep ? EditDocument::OtherNames::Keep : EditDocument::OtherNames::Cut;
    // Asked once for the file: the next save of it does as the user said.
    otherNamesChoice_ = std::make_pair(path, choice);
    return choice;
}

bool MainWindow::askToWriteOverDisk(bool& savedElsewhere)
{
    const DiskChange change = document_->diskChange();
    if (change == DiskChange::None)
        return true;
    QString consequence = tr("Overwrite puts the version in this window in its place.");
    if (change == DiskChange::ReplacedByLink)
        consequence = tr("Overwrite writes the version in this window to %1, where the link leads.")
                          .arg(ShownPath(LinkTarget(document_->path())));
    // A folder in the file's place is nothing a save can write over: only another name is offered.
    struct stat status {};
    const bool folder = stat(document_->path().c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    if (folder)
        consequence = tr("A folder cannot be written over; Save As writes the version in this window elsewhere.");
    QMessageBox box(QMessageBox::Warning, tr("Save"), DiskChangeText(change, document_->path()), QMessageBox::NoButton, this);
    box.setInformativeText(consequence);
    QPushButton* overwrite = folder ? nullptr : box.addButton(tr("&Overwrite"), QMessageBox::AcceptRole);
    QPushButton* elsewhere = box.addButton(tr("Save &As..."), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == elsewhere)
        savedElsewhere = saveAs();
    return overwrite != nullptr && box.clickedButton() == overwrite;
}

void MainWindow::checkDisk()
{
    diskWatch_->look();
}

bool MainWindow::revert()
{
    enterOpenValue();
    if (document_->path().empty())
        return false;
    if (document_->modified()) {
        const QString name = QFileInfo(ShownPath(document_->path())).fileName();
        QMessageBox box(QMessageBox::Question, tr("Revert to Saved"), tr("Discard the changes to %1 and load it again from disk?").arg(name),
                        QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Cancel);
        GiveMnemonics(box);
        if (box.exec() != QMessageBox::Discard)
            return false;
    }
    return openFile(document_->path());
}

void MainWindow::changeEvent(QEvent* event)
{
    // Back in the window after another program had the file: look again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        diskWatch_->lookSoon();
    QMainWindow::changeEvent(event);
}

bool MainWindow::askToSaveChanges(const QString& action)
{
    enterOpenValue();
    if (!document_->modified())
        return true;
    const QString name = document_->path().empty() ? tr("the new file") : QFileInfo(ShownPath(document_->path())).fileName();
    QMessageBox box(QMessageBox::Question, tr("Unsaved changes"), tr("Save the changes to %1 before %2?").arg(name, action),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    GiveMnemonics(box);
    const int answer = box.exec();
    return answer == QMessageBox::Discard || (answer == QMessageBox::Save && save());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (askToSaveChanges(tr("closing")))
        event->accept();
    else
        event->ignore();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && event->mimeData()->urls().first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    // The URL's escaped bytes are the name's own, valid text or not.
    const QUrl url = event->mimeData()->urls().first();
    const std::string path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    event->acceptProposedAction();
    if (askToSaveChanges(tr("opening another file")))
        openFile(path);
}

void MainWindow::showHelp()
{
    QMessageBox::information(
        this, tr("Using qv7resp-edit"),
        tr("<p>qv7resp-edit opens, fills in, checks and saves OXM QV7 response files.</p>"
           "<p><b>Product</b>, <b>Optional components</b>, <b>File directory</b> and the two options are the file's header. "
           "Changing the product drops the components and values the new one lacks, only once you agree.</p>"
           "<p>The table lists every keyword of the product with its valid values. Press F2 or start typing in the "
           "<b>Value</b> column to fill a keyword in; an emptied value makes its line a comment again. Each value is "
           "checked as you enter it; its state, and every problem of the file, show at once.</p>"
           "<p>Lines of an opened file that have no field are listed under <b>Lines without a field</b>: use the "
           "suggested keyword or remove each before saving (Delete removes the lines chosen, Ctrl+A chooses them all).</p>"
           "<p>Every change can be undone (Ctrl+Z) and made again (Ctrl+Shift+Z or Ctrl+Y); File, Revert to Saved loads the "
           "file again. When another program changes the file while it is open here, a bar says so, and a save asks "
           "before it writes over that change.</p>"
           "<p>Ctrl+N new, Ctrl+O open, Ctrl+S save, Ctrl+Shift+S save as, Ctrl+Q quit. "
           "See also: man qv7resp-edit, qv7resp-check, qv7resp-make.</p>"));
}
