/*
 * Replaces the toolkit's accessible interface for combo boxes that are registered windows and have
 * an accessible name. Once installed, the factory is asked for an interface object by object, and
 * the one it makes answers name and value from the live widget.
 */
#include "combo_box_accessible.h"

#include "window_registry.h"

#include <QAccessibleWidget>
#include <QComboBox>

namespace korvo {
namespace {

class ComboBoxAccessible final : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return combo()->accessibleName();
        case QAccessible::Value: return combo()->currentText();
        default: return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // The cast holds because the constructor accepts nothing but a QComboBox.
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* ComboBoxFactory(const QString&, QObject* object)
{
    auto* combo = qobject_cast<QComboBox*>(object);
    // Null declines the object and leaves it to the toolkit's other factories, so a combo box
    // without a name keeps its usual interface.
    if (combo == nullptr || !IsRegisteredWidget(combo) || combo->accessibleName().isEmpty())
        return nullptr;
    return new ComboBoxAccessible(combo);
}

}  // namespace

void InstallComboBoxAccessibility()
{
    QAccessible::installFactory(ComboBoxFactory);
}

}  // namespace korvo
