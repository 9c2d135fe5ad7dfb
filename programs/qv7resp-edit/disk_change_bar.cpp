#include "qv7resp_edit/disk_change_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

DiskChangeBar::DiskChangeBar(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    // Set apart from the form as an information bar is: the tooltip's colours, which every theme
    // makes readable.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    setPalette(colours);
    auto* layout = new QHBoxLayout(this);
    // A line over the form, no taller than its buttons need: at 800x600 the window has no room for more.
    layout->setContentsMargins(6, 3, 6, 3);
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    reload_ = new QPushButton(tr("Re&load"), this);
    keep_ = new QPushButton(tr("&Keep my version"), this);
    layout->addWidget(message_, 1);
    layout->addWidget(reload_);
    layout->addWidget(keep_);
    setAccessibleName(tr("The file changed on disk"));
    hide();
}

void DiskChangeBar::showChange(const QString& text, bool canReload, bool canKeep)
{
    message_->setText(text);
    setAccessibleDescription(text);
    reload_->setVisible(canReload);
    keep_->setVisible(canKeep);
    show();
}
