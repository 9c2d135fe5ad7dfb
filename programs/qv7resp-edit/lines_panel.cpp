#include "qv7resp_edit/lines_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A kept line may be long; the list shows its start.
constexpr qsizetype kShownCharacters = 80;

}  // namespace

LinesPanel::LinesPanel(EditDocument& document, std::function<void()> changed, QWidget* parent)
    : QWidget(parent), document_(document), changed_(std::move(changed))
{
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("These lines have no place in the file saved. Use the suggested keyword or component, or remove "
                                "each line, before saving."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    lines_ = new QListWidget(this);
    lines_->setAccessibleName(tr("Lines without a field"));
    lines_->setWordWrap(true);
    layout->addWidget(lines_);
    auto* buttons = new QHBoxLayout;
    use_ = new QPushButton(tr("U&se suggestion"), this);
    remove_ = new QPushButton(tr("&Remove line"), this);
    buttons->addWidget(use_);
    buttons->addWidget(remove_);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(lines_, &QListWidget::currentRowChanged, this, [this] { showButtons(); });
    connect(use_, &QPushButton::clicked, this, [this] {
        document_.acceptSuggestion(static_cast<std::size_t>(lines_->currentRow()));
        load();
        changed_();
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        document_.removeLine(static_cast<std::size_t>(lines_->currentRow()));
        load();
        changed_();
    });
    load();
}

void LinesPanel::load()
{
    const int current = lines_->currentRow();
    lines_->clear();
    for (const LineWithoutField& line : document_.linesWithoutField()) {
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
    const int row = lines_->currentRow();
    const std::vector<LineWithoutField> lines = document_.linesWithoutField();
    const bool any = row >= 0 && static_cast<std::size_t>(row) < lines.size();
    remove_->setEnabled(any);
    use_->setEnabled(any && lines[static_cast<std::size_t>(row)].suggestion.has_value());
    use_->setText(any && lines[static_cast<std::size_t>(row)].suggestion
                         ? tr("U&se %1").arg(QString::fromStdString(*lines[static_cast<std::size_t>(row)].suggestion))
                         : tr("U&se suggestion"));
}
