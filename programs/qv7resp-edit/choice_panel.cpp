/*
 * Shows an EditDocument's draft as a form and writes the user's choices back to it. load() copies
 * the draft into the widgets, and the signal handlers carry edits the other way through the
 * document's setters. The loading_ flag separates the two directions: while it is set, ticks
 * changed by code are not taken for the user's. Text is converted at this boundary, from the
 * document's code page to Unicode for display and back again for what is typed. The edition chosen
 * decides which components the list offers, so changing it may first need the user's consent to
 * drop some choices.
 */
#include "qv7resp_edit/choice_panel.h"

#include "qv7resp_edit/code_page_validator.h"
#include "qv7resp_edit/history_keys.h"

#include "core/catalog/catalog_names.h"
#include "core/catalog/product_catalog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

ChoicePanel::ChoicePanel(EditDocument& document, QWidget* parent) : QWidget(parent), document_(document)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);

    edition_ = new QComboBox(this);
    edition_->setPlaceholderText(tr("Choose the product"));
    // The catalog ends at the row whose longNameId is 0. Each item carries its row number as data,
    // which load() searches for and chooseEdition() reads back.
    for (ULONG row = 0; ProductCatalog[row].longNameId != 0; ++row)
        edition_->addItem(QString::fromStdString(document_.codePage().toUtf8(EditionLongName(row))), QVariant::fromValue(row));
    form->addRow(tr("&Product:"), edition_);
    // activated comes only from the user's choice, not from setCurrentIndex(), so load() can set
    // the product without starting chooseEdition().
    connect(edition_, &QComboBox::activated, this, &ChoicePanel::chooseEdition);

    components_ = new QListWidget(this);
    form->addRow(tr("Optional &components:"), components_);
    // itemChanged also fires when code sets a tick, hence the check of loading_.
    connect(components_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (loading_)
            return;
        document_.setComponent(item->data(Qt::UserRole).toUInt(), item->checkState() == Qt::Checked);
    });

    directory_ = new QLineEdit(this);
    directory_->setValidator(new CodePageValidator(document_, directory_));
    // The directory typed is in the document's history: its keys undo there, one history.
    HistoryKeys::KeepFor(directory_);
    directoryProblem_ = new QLabel(this);
    directoryProblem_->setWordWrap(true);
    // Red as the table's faulty states; a palette, as a style sheet would cost the start-up a
    // style of its own.
    QPalette problemPalette = directoryProblem_->palette();
    problemPalette.setColor(QPalette::WindowText, Qt::red);
    directoryProblem_->setPalette(problemPalette);
    auto* directoryBox = new QWidget(this);
    auto* directoryLayout = new QVBoxLayout(directoryBox);
    directoryLayout->setContentsMargins(0, 0, 0, 0);
    directoryLayout->addWidget(directory_);
    directoryLayout->addWidget(directoryProblem_);
    // The label's mnemonic goes to the line itself: the box around it and its problem takes no focus.
    auto* directoryLabel = new QLabel(tr("File &directory:"), this);
    directoryLabel->setBuddy(directory_);
    directoryBox->setFocusProxy(directory_);
    form->addRow(directoryLabel, directoryBox);
    // textEdited is not emitted by setText(), so this handler needs no loading_ check; load() has
    // to refresh the problem label itself.
    connect(directory_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::string bytes = document_.codePage().fromUtf8(text.toStdString());
        // An emptied field is stored as no directory at all, not as an empty string.
        document_.setDirectory(text.isEmpty() ? std::nullopt : std::optional<std::string>(bytes));
        showDirectoryProblem();
    });

    cfgUpdate_ = new QCheckBox(tr("&Update CONFIG.SYS"), this);
    saveBackup_ = new QCheckBox(tr("Save &backup if product is already installed"), this);
    form->addRow(cfgUpdate_);
    form->addRow(saveBackup_);
    // toggled also fires for setChecked(), so without the check load() would write to the document
    // while reading it.
    connect(cfgUpdate_, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_)
            document_.setCfgUpdate(on);
    });
    connect(saveBackup_, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_)
            document_.setSaveBackup(on);
    });

    // Screen readers read each control by its label; the labels' buddies do that for the form.
    edition_->setAccessibleName(tr("Product"));
    components_->setAccessibleName(tr("Optional components"));
    directory_->setAccessibleName(tr("File directory"));
    // Comes last because it fills the widgets made above.
    load();
}

void ChoicePanel::load()
{
    loading_ = true;
    // A file that names no edition shows none chosen until the user chooses one.
    edition_->setCurrentIndex(document_.draft().edition ? edition_->findData(QVariant::fromValue(*document_.draft().edition)) : -1);
    loadComponents();
    const QString directory = QString::fromStdString(document_.codePage().toUtf8(document_.draft().directory.value_or("")));
    // Setting even the same text would move the cursor to the end and clear the selection, so an
    // unchanged field is left alone.
    if (directory_->text() != directory)
        directory_->setText(directory);
    cfgUpdate_->setChecked(document_.draft().cfgUpdate);
    saveBackup_->setChecked(document_.draft().saveBackup);
    showDirectoryProblem();
    loading_ = false;
}

void ChoicePanel::loadComponents()
{
    // Restored at the end rather than cleared: when load() is the caller, the flag must stay set
    // for the check boxes it fills next.
    const bool wasLoading = loading_;
    loading_ = true;
    // With no edition chosen the mask is 0 and the list is empty. A mask of 5 (binary 101) would
    // offer the entries with bits 1 and 4.
    const ULONG offered = document_.draft().edition ? ProductCatalog[*document_.draft().edition].componentMask : 0;
    // The same components: their ticks alone, so that the row the user is on stays current.
    if (offered == offered_) {
        for (int i = 0; i < components_->count(); ++i) {
            QListWidgetItem* item = components_->item(i);
            const bool chosen = (document_.draft().components & item->data(Qt::UserRole).toUInt()) != 0;
            item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
        }
        loading_ = wasLoading;
        return;
    }
    offered_ = offered;
    components_->clear();
    for (const ComponentEntry* c = ComponentCatalog; c->componentBit != 0; ++c) {
        if ((offered & c->componentBit) == 0)
            continue;
        // Giving the list as parent appends the item and hands over its ownership; clear() deletes
        // it on the next rebuild.
        auto* item = new QListWidgetItem(QString::fromStdString(document_.codePage().toUtf8(CatalogText(c->nameId))), components_);
        item->setData(Qt::UserRole, QVariant::fromValue(c->componentBit));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState((document_.draft().components & c->componentBit) != 0 ? Qt::Checked : Qt::Unchecked);
    }
    loading_ = wasLoading;
}

// Fixes the list's height to `rows` rows, measured on a temporary item so that it works on an
// empty list too. With rows 20 pixels high and a frame of 1, five rows give 5 * 20 + 2 = 102.
void ChoicePanel::fitComponents(int rows)
{
    // A row as the list draws it: the check box may be taller than the text.
    auto* probe = new QListWidgetItem(QStringLiteral("X"), components_);
    probe->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    probe->setCheckState(Qt::Unchecked);
    const int row = components_->sizeHintForRow(components_->row(probe));
    // Deleting the item also takes it out of the list.
    delete probe;
    components_->setFixedHeight(row * rows + 2 * components_->frameWidth());
}

void ChoicePanel::chooseEdition(int item)
{
    if (item < 0)
        return;
    const ULONG edition = edition_->itemData(item).toUInt();
    // activated fires even when the current product is picked again. A draft with no edition never
    // equals the row, so a first choice goes on.
    if (document_.draft().edition == edition)
        return;
    const std::vector<std::string> lost = document_.lostWithEdition(edition);
    if (!lost.empty()) {
        QStringList names;
        for (const std::string& name : lost)
            names << QString::fromStdString(document_.codePage().toUtf8(name));
        QMessageBox box(QMessageBox::Question, tr("Change the product"),
                        tr("%1 has no place for these; they are dropped if you change the product:\n\n%2")
                            .arg(edition_->itemText(item), names.join(QLatin1Char('\n'))),
                        QMessageBox::NoButton, this);
        QPushButton* change = box.addButton(tr("&Change and drop them"), QMessageBox::DestructiveRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        // The box already shows the new product, so any answer but the change button reloads the
        // panel to bring back the draft's.
        if (box.clickedButton() != change) {
            load();
            return;
        }
    }
    document_.setEdition(edition);
}

void ChoicePanel::showDirectoryProblem()
{
    const std::optional<DirectoryProblem> problem = document_.directoryProblem();
    if (!problem) {
        directoryProblem_->clear();
        directoryProblem_->hide();
        directory_->setAccessibleDescription(QString());
        return;
    }
    // Where, in characters as the field shows them.
    const std::string before = document_.draft().directory->substr(0, problem->offset);
    // The offset counts bytes before the problem, while the user counts characters from 1.
    // Decoding those bytes first gives the right count: three one-character bytes before it make
    // this column 4.
    const auto column = QString::fromStdString(document_.codePage().toUtf8(before)).size() + 1;
    const QString text = tr("Character %1: %2").arg(column).arg(QString::fromStdString(problem->description));
    directoryProblem_->setText(text);
    directoryProblem_->show();
    directory_->setAccessibleDescription(text);
}
