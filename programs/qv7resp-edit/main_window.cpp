#include "qv7resp_edit/main_window.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>

#include <cstring>

MainWindow::MainWindow(EditDocument document) : document_(std::make_unique<EditDocument>(std::move(document)))
{
    model_ = new KeywordModel(*document_, this);
    table_ = new QTableView(this);
    table_->setModel(model_);
    table_->setAccessibleName(tr("Keywords"));
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->resizeColumnsToContents();
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    setCentralWidget(table_);

    problems_ = new QListWidget(this);
    problems_->setAccessibleName(tr("Problems"));
    auto* dock = new QDockWidget(tr("Problems"), this);
    dock->setObjectName(QStringLiteral("problems"));
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    dock->setWidget(problems_);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    connect(problems_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { goToProblem(item->data(Qt::UserRole).toString()); });

    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { save(); });
    file->addAction(tr("Save &As..."), QKeySequence::SaveAs, this, [this] { saveAs(); });
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { showState(); });
    showState();
    resize(760, 560);
}

void MainWindow::showState()
{
    const QString name = document_->path().empty() ? tr("New file") : QFileInfo(QString::fromStdString(document_->path())).fileName();
    setWindowTitle(name + QStringLiteral("[*] - qv7resp-edit"));
    setWindowModified(document_->modified());
    problems_->clear();
    for (const std::string& line : document_->linesWithoutField())
        problems_->addItem(tr("No field for line %1").arg(QString::fromStdString(document_->codePage().toUtf8(line))));
    for (const Diagnostic& d : document_->problems()) {
        auto* item = new QListWidgetItem(QString::fromStdString(d.message), problems_);
        item->setData(Qt::UserRole, QString::fromStdString(document_->codePage().toUtf8(d.keyword)));
    }
    const int problems = problems_->count();
    statusBar()->showMessage(problems == 0 ? tr("No problems") : tr("%n problem(s)", nullptr, problems));
}

void MainWindow::goToProblem(const QString& keyword)
{
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QModelIndex value = model_->index(row, KeywordModel::Value);
        if (model_->index(row, KeywordModel::Name).data().toString() == keyword) {
            table_->setCurrentIndex(value);
            table_->scrollTo(value);
            table_->setFocus();
            return;
        }
    }
}

bool MainWindow::save()
{
    if (document_->path().empty())
        return saveAs();
    return saveTo(QString::fromStdString(document_->path()));
}

bool MainWindow::saveAs()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save As"), QString::fromStdString(document_->path()),
                                                      tr("Response files (*.rsp);;All files (*)"));
    return !path.isEmpty() && saveTo(path);
}

bool MainWindow::saveTo(const QString& path)
{
    if (!document_->linesWithoutField().empty()) {
        QStringList lines;
        for (const std::string& line : document_->linesWithoutField())
            lines << QString::fromStdString(document_->codePage().toUtf8(line));
        QMessageBox::warning(this, tr("Save"), tr("These lines have no place in the file saved; mend them in a text editor first:\n%1")
                                                   .arg(lines.join(QLatin1Char('\n'))));
        return false;
    }
    if (const std::optional<OutputFailure> failure = document_->save(path.toStdString())) {
        const QString why = failure->reason == OutputFailure::Reason::System ? QString::fromLocal8Bit(std::strerror(failure->error))
                                                                              : tr("the file cannot be replaced");
        QMessageBox::critical(this, tr("Save"), tr("%1 was not saved: %2").arg(path, why));
        return false;
    }
    showState();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!document_->modified()) {
        event->accept();
        return;
    }
    const QString name = document_->path().empty() ? tr("the new file") : QFileInfo(QString::fromStdString(document_->path())).fileName();
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, tr("Unsaved changes"), tr("Save the changes to %1 before closing?").arg(name),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Discard || (answer == QMessageBox::Save && save()))
        event->accept();
    else
        event->ignore();
}
