#include "UI/ContextMenu.h"

#include <QCoreApplication>
#include <QCursor>

namespace Orlicat {

ContextMenu::ContextMenu(Actions actions, QWidget *parent)
    : QMenu(parent)
    , m_actions(std::move(actions))
{
    if (!m_actions.quit)
        m_actions.quit = [] { QCoreApplication::quit(); };
    rebuild();
    connect(this, &QMenu::aboutToShow, this, &ContextMenu::rebuild);
}

void ContextMenu::rebuild()
{
    clear();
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
    QAction *quit = addAction(tr("Quit Orlicat"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [this] { m_actions.quit(); });
}

void ContextMenu::popUpAtPointer()
{
    popup(QCursor::pos());
}

} // namespace Orlicat
