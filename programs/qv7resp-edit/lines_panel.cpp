#include "qv7resp_edit/lines_panel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A kept line may be long; the list shows its start.
constexpr qsizetype kShownCharacters = 80;

}  // namespace

LinesPanel::LinesPanel(EditDocument& document, QWidget* parent) : QWidget(parent), document_(document)
{
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("These lines have no place in the file saved. Use the suggested edition, keyword or component, or remove "
                                "each line, before saving."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    lines_ = new QListWidget(this);
    lines_->setAccessibleName(tr("Lines without a field"));
    lines_->setWordWrap(true);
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

    connect(lines_, &QListWidget::itemSelectionChanged, this, [this] { showButtons(); });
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
    const int current = lines_->currentRow();
    shown_ = document_.linesWithoutField();
    const QSignalBlocker quiet(lines_);
    lines_->clear();
    for (const LineWithoutField& line : shown_) {
        QString text = QString::fromStdString(document_.codePage().toUtf8(line.text));
        for (QChar& c : text) {
            if (c.category() == QChar::Other_Control)
                c = QLatin1Char('?');
        }
        if (text.size() > kShownCharacters)
            text = text.left(kShownCharacters) + QChar(0x2026);
        QString item = tr("Line %1: %2 (%3)").arg(line.line).arg(text, QString::fromStdString(line.why));
        if (line.suggestion)
            item += tr("; suggested: %1").arg(QString::fromStdString(*line.suggestion));
        lines_->addItem(item);
    }
    if (lines_->count() > 0)
        lines_->setCurrentRow(std::min(std::max(current, 0), lines_->count() - 1));
    showButtons();
}

void LinesPanel::showButtons()
{
    const std::vector<std::size_t> chosen = selected();
    remove_->setEnabled(!chosen.empty());
    remove_->setText(chosen.size() > 1 ? tr("&Remove %1 lines").arg(chosen.size()) : tr("&Remove line"));
    const std::optional<std::string> suggestion = chosen.size() == 1 ? shown_.at(chosen.front()).suggestion : std::nullopt;
    use_->setEnabled(suggestion.has_value());
    use_->setText(suggestion ? tr("U&se %1").arg(QString::fromStdString(*suggestion)) : tr("U&se suggestion"));
}
