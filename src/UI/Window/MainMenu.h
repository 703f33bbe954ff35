#pragma once

#include "Intents/WindowSection.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMenuBar;
class QObject;

namespace Orlicat {

struct SilenceControls;

// The main window's menu bar: Orlicat, Edit, View, Window and Help. Its View
// menu is the window's keyboard navigation: every section has a key.
namespace MainMenu {

// What the items do.
struct Actions
{
    std::function<void(const WindowSection &)> showSection;
    std::function<void()> testNow;
    std::function<void()> preferences;
    std::function<void()> about;
    std::function<void()> help;
    std::function<void()> privacyPolicy;
    std::function<void()> quit;
    std::function<void()> toggleSidebar;
    std::function<void()> minimize;
    std::function<void()> zoom;
    std::function<void()> close;
    // Whether a section's item is enabled: a pillar the computer lacks is not.
    std::function<bool(const WindowSection &)> isAvailable;
    // The silence entries' controls; none: no silence entries.
    std::function<SilenceControls()> silence;
};

// Ctrl+1 the overview, Ctrl+2 … Ctrl+8 the pillars in their order, Ctrl+9
// the processes, Ctrl+0 this computer, Ctrl+D the devices, Ctrl+E the events,
// Ctrl+R the weekly summary; none for any other section.
QKeySequence sectionKey(const WindowSection &section);

// One item of the table: its menu, title and key.
struct Entry
{
    QString menu;
    QString title;
    QKeySequence key;

    bool operator==(const Entry &) const = default;
};
// Every item with its key, menu by menu (separators and silence entries left out).
QList<Entry> table();

// Fills `bar` with the menus; the items' shortcuts work while its window is active.
void install(QMenuBar *bar, const Actions &actions);

// Enables each section's item by `isAvailable`.
void validate(QMenuBar *bar, const std::function<bool(const WindowSection &)> &isAvailable);

// The View menu's item of `section` in `bar`; null when there is none.
QAction *sectionAction(QMenuBar *bar, const WindowSection &section);

} // namespace MainMenu

} // namespace Orlicat
