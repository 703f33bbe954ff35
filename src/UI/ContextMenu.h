#pragma once

#include <QList>
#include <QMenu>

#include <functional>

class QAction;

namespace Orlicat {

// The tray item's short menu: open the popover, open the window, the silence
// items, quit. Rebuilt each time it is about to show, so the silence items
// are current.
//
// How to wire: create it with the popover host's `openFromMenu` and
// `openMainWindow`, the silence items' builder (none until notifications
// come) and `QCoreApplication::quit` (which runs the ordered shutdown from
// `aboutToQuit`); hand it to `TrayStatusItem::setContextMenu`, pop it up
// below the tray item for a context click (`PopoverHost::Hooks::popUpContextMenu`)
// and add `quitAction()` to each window of Orlicat, so that its shortcut
// works there.
class ContextMenu final : public QMenu
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> openPopover;
        std::function<void()> openWindow;
        // Adds the silence items (mute for an hour, or the active silence and its end) to the menu.
        std::function<QList<QAction *>(QMenu *menu)> silenceItems;
        std::function<void()> quit;
    };

    explicit ContextMenu(Actions actions, QWidget *parent = nullptr);

    // Builds the entries again.
    void rebuild();
    // Shows the menu below `anchor` (the tray item's place), as the popover
    // shows; at the pointer when the place is unknown.
    void popUpBelow(const QRect &anchor);

    // "Quit Orlicat" with its shortcut; it lives as long as the menu.
    QAction *quitAction() const { return m_quit; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Actions m_actions;
    QAction *m_quit;
};

} // namespace Orlicat
