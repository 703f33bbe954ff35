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
// `aboutToQuit`); hand it to `TrayStatusItem::setContextMenu` and pop it up
// at the pointer for a Control-click (`PopoverHost::Hooks::popUpContextMenu`).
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
    // Shows the menu at the pointer.
    void popUpAtPointer();

private:
    Actions m_actions;
};

} // namespace Orlicat
