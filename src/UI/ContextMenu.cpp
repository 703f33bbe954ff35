#include "UI/ContextMenu.h"

#include "UI/Popover/PopoverWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace Orlicat {

ContextMenu::ContextMenu(Actions actions, QWidget *parent)
    : QMenu(parent)
    , m_actions(std::move(actions))
    , m_quit(new QAction(this))
{
    if (!m_actions.quit)
        m_actions.quit = [] { QCoreApplication::quit(); };
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quit->setMenuRole(QAction::QuitRole);
    // Its own context: a menu cuts every connection to itself from an action it loses.
    connect(m_quit, &QAction::triggered, m_quit, [this] { m_actions.quit(); });
    rebuild();
    connect(this, &QMenu::aboutToShow, this, &ContextMenu::rebuild);
}

void ContextMenu::rebuild()
{
    // The quit action outlives the rebuild: windows hold it for its shortcut.
    for (QAction *action : actions()) {
        removeAction(action);
        if (action != m_quit && action->parent() == this)
            delete action;
    }
    QAction *open = addAction(tr("Open Orlicat"));
    connect(open, &QAction::triggered, this, [this] {
        if (m_actions.openPopover)
            m_actions.openPopover();
    });
    QAction *window = addAction(tr("Open Window"));
    connect(window, &QAction::triggered, this, [this] {
        if (m_actions.openWindow)
            m_actions.openWindow();
    });
    addSeparator();
    if (m_actions.silenceItems) {
        for (QAction *item : m_actions.silenceItems(this))
            addAction(item);
    }
    addSeparator();
    m_quit->setText(tr("Quit Orlicat"));
    addAction(m_quit);
}

void ContextMenu::popUpBelow(const QRect &anchor)
{
    rebuild(); // its size now is its size when shown
    popup(popoverOrigin(anchor, sizeHint()));
}

void ContextMenu::keyPressEvent(QKeyEvent *event)
{
    // An open menu takes the keyboard, and Qt matches no shortcut of its own
    // entries then: the quit shortcut is checked here.
    if (QKeySequence(event->keyCombination()) == m_quit->shortcut()) {
        hide();
        m_quit->trigger();
        return;
    }
    QMenu::keyPressEvent(event);
}

} // namespace Orlicat
