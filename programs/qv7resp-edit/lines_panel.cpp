#include "qv7resp_edit/lines_panel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Rows as wide as the list, not as their text: a long line is elided at the list's edge (its
// tooltip holds it whole), with no scrolling sideways to read one line.
class ElidedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {0, QStyledItemDelegate::sizeHint(option, index).height()};
    }
};

}  // namespace

LinesPanel::LinesPanel(EditDocument& document, QWidget* parent) : QWidget(parent), document_(document)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);  // in a pane that frames it already
    auto* intro = new QLabel(tr("These lines have no place in the file saved. Use the suggested edition, keyword or component, or remove "
                                "each line, before saving."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    model_ = new LinesModel(document_, this);
    lines_ = new QListView(this);
    lines_->setModel(model_);
    lines_->setAccessibleName(tr("Lines without a field"));
    // One text line per row, cut at the view's edge: the whole line is its tooltip. Rows of one
    // height are laid out without measuring each.
    lines_->setUniformItemSizes(true);
    lines_->setItemDelegate(new ElidedRowDelegate(lines_));
    lines_->setTextElideMode(Qt::ElideRight);
    lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A file that is no response file at all has hundreds of such lines: Ctrl+A and Delete take
    // them at once.
    lines_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(lines_);
    auto* buttons = new QHBoxLayout;
    use_ = new QPushButton(tr("U&se suggestion"), this);
    remove_ = new QPushButton(tr("&Remove line"), this);
    buttons->addWidget(use_);
    buttons->addWidget(remove_);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Not while the list follows a change: its rows and the document's lines differ until it is done.
    connect(lines_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!following_)
            showButtons();
    });
    // The Use button is enabled for one line alone.
    connect(use_, &QPushButton::clicked, this, [this] { resolveChosen([this](const auto& chosen) { document_.acceptSuggestion(chosen.front()); }); });
    const auto removeChosen = [this] { resolveChosen([this](const auto& chosen) { document_.removeLines(chosen); }); };
    connect(remove_, &QPushButton::clicked, this, removeChosen);
    auto* removeKey = new QAction(lines_);
    removeKey->setShortcut(QKeySequence::Delete);
    removeKey->setShortcutContext(Qt::WidgetShortcut);
    lines_->addAction(removeKey);
    connect(removeKey, &QAction::triggered, this, removeChosen);
    load();
}

void LinesPanel::resolveChosen(const std::function<void(const std::vector<std::size_t>&)>& resolve)
{
    const std::vector<std::size_t> chosen = selected();
    if (chosen.empty())
        return;
    resolve(chosen);
}

std::vector<std::size_t> LinesPanel::selected() const
{
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : lines_->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void LinesPanel::load()
{
    model_->reload();
    if (model_->rowCount() > 0)
        lines_->setCurrentIndex(model_->index(0));
    showButtons();
}

void LinesPanel::follow()
{
    following_ = true;
    model_->follow();
    following_ = false;
    // The row that took the place of the lines resolved is the one to go on with, chosen: Delete
    // again takes it.
    if (model_->rowCount() > 0 && !lines_->selectionModel()->hasSelection()) {
        const QModelIndex current = lines_->currentIndex().isValid() ? lines_->currentIndex() : model_->index(model_->rowCount() - 1);
        lines_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    }
    showButtons();
}

void LinesPanel::showButtons()
{
    const std::vector<std::size_t> chosen = selected();
    remove_->setEnabled(!chosen.empty());
    remove_->setText(chosen.size() > 1 ? tr("&Remove %1 lines").arg(chosen.size()) : tr("&Remove line"));
    const std::optional<std::string> suggestion =
        chosen.size() == 1 ? document_.lineWithoutField(chosen.front()).suggestion : std::nullopt;
    use_->setEnabled(suggestion.has_value());
    use_->setText(suggestion ? tr("U&se %1").arg(QString::fromStdString(*suggestion)) : tr("U&se suggestion"));
}
