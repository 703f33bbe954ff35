/*
 * Shows the item list of ProcessPageActions as a row of tool buttons and passes clicks back by id.
 * The whole row is thrown away and built anew when the items or the palette change, so no button
 * is updated in place. A click can lead to such a rebuild while its own button is still handling
 * it, which governs how old buttons are removed.
 */
#include "UI/Window/Pillars/ProcessPageToolbar.h"

#include "Kit/Symbols.h"
#include "Kit/ThemeState.h"
#include "UI/Window/Pillars/ProcessPageActions.h"
#include "UI/Window/WindowHeader.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace Orlicat {

ProcessPageToolbar::ProcessPageToolbar(ProcessPageActions &actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(&actions)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(2);
    connect(&actions, &ProcessPageActions::toolbarItemsChanged, this, &ProcessPageToolbar::rebuild);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &ProcessPageToolbar::rebuild);
    // The signals report later changes only, so the items that already exist are built here.
    rebuild();
}

void ProcessPageToolbar::rebuild()
{
    // A click may be what changed the items: its button goes once the click is over.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop, so the old button is hidden now; it would
            // otherwise stay visible beside the new ones.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over the layout item, which must be deleted here; that does not delete
        // the widget it held.
        delete item;
    }
    if (!m_actions)
        return;
    const QColor ink = ThemeState::shared().palette().primary;
    for (const PageToolbarItem &item : m_actions->toolbarItems()) {
        auto *button = new QToolButton;
        button->setAutoRaise(true);
        button->setText(item.text);
        button->setToolTip(item.toolTip.isEmpty() ? item.text : item.toolTip);
        button->setAccessibleName(item.text);
        // A symbol we draw, else the text alone.
        if (Symbols::find(item.symbol)) {
            // The ink colour is drawn into the icon, which is why a palette change needs a
            // rebuild.
            button->setIcon(ToolbarButton::symbolIcon(item.symbol, ink));
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        } else {
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        // The handlers hold a guarded pointer that turns null when the actions object is
        // destroyed, so a late click does nothing.
        const QPointer<ProcessPageActions> actions = m_actions;
        connect(button, &QToolButton::clicked, this, [actions, id = item.id] {
            if (actions)
                actions->trigger(id);
        });
        if (!item.menu.isEmpty()) {
            // As a child of its button, the menu is deleted along with it at the next rebuild.
            auto *menu = new QMenu(button);
            for (const PageToolbarItem &entry : item.menu)
                menu->addAction(entry.text, this, [actions, id = entry.id] {
                    if (actions)
                        actions->trigger(id);
                });
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        m_row->addWidget(button);
    }
}

} // namespace Orlicat
