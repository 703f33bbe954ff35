/*
 * Builds the menu bar from one description: menus() lists every menu and item, install() turns
 * that list into actions, and table() reports the same items with their keys. run() pairs an item
 * with a callback from Actions or with an editing command for the focused widget. Section items
 * carry their index in WindowSections::menuSections() as a dynamic property; validate() and
 * sectionAction() find them again by it, so both need install() to have filled the bar first.
 */
#include "UI/Window/MainMenu.h"

#include "UI/Popover/SilenceMenu.h"
#include "UI/Window/WindowSections.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace Orlicat::MainMenu {

namespace {

// Selects the behaviour in run(). The value silence is only a placeholder: install() puts the
// silence entries in its place and table() skips it.
enum class Act {
    about, preferences, silence, quit,
    undo, redo, cut, copy, paste, selectAll,
    toggleSidebar, section, testNow,
    minimize, zoom, close,
    help, privacyPolicy,
};

struct Item
{
    Act act;
    QString title;
    QKeySequence key;
    bool separatorBefore = false;
    int section = -1;        // index in WindowSections::menuSections()
    bool shortcut = true;    // false: the key is shown, the focused editor handles it
};

struct Menu
{
    QString title;
    QList<Item> items;
};

// The platform may bind no key to Preferences, and then Ctrl+comma stands in; when it binds
// several, the first is taken.
QKeySequence preferencesKey()
{
    const QList<QKeySequence> bound = QKeySequence::keyBindings(QKeySequence::Preferences);
    return bound.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Comma) : bound.first();
}

QList<Menu> menus()
{
    Menu app{QStringLiteral("Orlicat"), {}};
    app.items = {{Act::about, QCoreApplication::translate("MainMenu", "About Orlicat"), {}},
                 {Act::preferences, QCoreApplication::translate("MainMenu", "Settings…"), preferencesKey(), true},
                 {Act::silence, QString(), {}},
                 {Act::quit, QCoreApplication::translate("MainMenu", "Quit Orlicat"), QKeySequence(Qt::CTRL | Qt::Key_Q)}};

    Menu edit{QCoreApplication::translate("MainMenu", "Edit"), {}};
    // The -1 marks an item that is no section and is spelled out only to reach the last field.
    // With shortcut false, install() never gives the action its key, so the key press is left to
    // the editor.
    edit.items = {{Act::undo, QCoreApplication::translate("MainMenu", "Undo"), QKeySequence::Undo, false, -1, false},
                  {Act::redo, QCoreApplication::translate("MainMenu", "Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false, -1, false},
                  {Act::cut, QCoreApplication::translate("MainMenu", "Cut"), QKeySequence::Cut, true, -1, false},
                  {Act::copy, QCoreApplication::translate("MainMenu", "Copy"), QKeySequence::Copy, false, -1, false},
                  {Act::paste, QCoreApplication::translate("MainMenu", "Paste"), QKeySequence::Paste, false, -1, false},
                  {Act::selectAll, QCoreApplication::translate("MainMenu", "Select All"), QKeySequence::SelectAll, false, -1, false}};

    Menu view{QCoreApplication::translate("MainMenu", "View"), {}};
    view.items.append({Act::toggleSidebar, QCoreApplication::translate("MainMenu", "Toggle Sidebar"), QKeySequence(Qt::Key_F9)});
    const QList<WindowSection> sections = WindowSections::menuSections();
    // The loop index becomes the item's section, so it must stay the position in menuSections().
    // The first section also gets the separator that sets the group apart from the sidebar item.
    for (int i = 0; i < sections.size(); ++i)
        view.items.append({Act::section, WindowSections::title(sections[i]), sectionKey(sections[i]), i == 0, i});
    view.items.append({Act::testNow, QCoreApplication::translate("MainMenu", "Test Now"), QKeySequence(Qt::CTRL | Qt::Key_T), true});

    Menu window{QCoreApplication::translate("MainMenu", "Window"), {}};
    window.items = {{Act::minimize, QCoreApplication::translate("MainMenu", "Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M)},
                    {Act::zoom, QCoreApplication::translate("MainMenu", "Zoom"), {}},
                    {Act::close, QCoreApplication::translate("MainMenu", "Close"), QKeySequence(Qt::CTRL | Qt::Key_W), true}};

    Menu help{QCoreApplication::translate("MainMenu", "Help"), {}};
    help.items = {{Act::help, QCoreApplication::translate("MainMenu", "Orlicat Help"), QKeySequence(Qt::Key_F1)},
                  {Act::privacyPolicy, QCoreApplication::translate("MainMenu", "Privacy Policy"), {}}};
    return {app, edit, view, window, help};
}

// Sends an editing command to the focused widget, when it takes it.
void toFocus(const char *slot)
{
    // indexOfMethod() wants the whole signature while invokeMethod() wants the bare name, so
    // "copy" is looked up as "copy()" and called as "copy". With no focused widget, or one that
    // lacks the method, the command does nothing.
    if (QWidget *focus = QApplication::focusWidget())
        if (focus->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0)
            QMetaObject::invokeMethod(focus, slot);
}

// The returned function holds its own copies of the callbacks, so it stays valid after the
// caller's Actions and the temporary item list are gone.
std::function<void()> run(const Actions &actions, const Item &item)
{
    // A callback may be left unset, and calling an empty std::function throws, so each is tested
    // when the item is triggered.
    const auto call = [](const std::function<void()> &f) {
        return [f] {
            if (f)
                f();
        };
    };
    switch (item.act) {
    case Act::about: return call(actions.about);
    case Act::preferences: return call(actions.preferences);
    case Act::quit: return call(actions.quit);
    case Act::undo: return [] { toFocus("undo"); };
    case Act::redo: return [] { toFocus("redo"); };
    case Act::cut: return [] { toFocus("cut"); };
    case Act::copy: return [] { toFocus("copy"); };
    case Act::paste: return [] { toFocus("paste"); };
    case Act::selectAll: return [] { toFocus("selectAll"); };
    case Act::toggleSidebar: return call(actions.toggleSidebar);
    case Act::section: {
        // Looked up while the menu is built, so the function keeps the section itself and not an
        // index into a list made later.
        const WindowSection section = WindowSections::menuSections().value(item.section);
        const auto show = actions.showSection;
        return [show, section] {
            if (show)
                show(section);
        };
    }
    case Act::testNow: return call(actions.testNow);
    case Act::minimize: return call(actions.minimize);
    case Act::zoom: return call(actions.zoom);
    case Act::close: return call(actions.close);
    case Act::help: return call(actions.help);
    case Act::privacyPolicy: return call(actions.privacyPolicy);
    case Act::silence: break;
    }
    return [] {};
}

// Set on section items only. Any other action returns an invalid QVariant for it, which is how
// validate() passes over them.
constexpr auto sectionProperty = "orlicatSection";

} // namespace

QKeySequence sectionKey(const WindowSection &section)
{
    using Kind = WindowSection::Kind;
    switch (section.kind) {
    case Kind::overview: return QKeySequence(Qt::CTRL | Qt::Key_1);
    case Kind::pillar: {
        const auto cases = allCases<Pillar>();
        // The key follows the pillar's place in allCases(): the first (i = 0) gets Ctrl+2, the
        // third (i = 2) Ctrl+4. Qt's digit key codes are consecutive, which makes the addition
        // work. An eighth pillar (i = 7) would land on Ctrl+9, the key of the processes.
        for (int i = 0; i < int(cases.size()); ++i)
            if (section.pillar == cases[i])
                return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_2 + i));
        return {};
    }
    case Kind::processes: return QKeySequence(Qt::CTRL | Qt::Key_9);
    case Kind::machine: return QKeySequence(Qt::CTRL | Qt::Key_0);
    case Kind::devices: return QKeySequence(Qt::CTRL | Qt::Key_D);
    case Kind::events: return QKeySequence(Qt::CTRL | Qt::Key_E);
    case Kind::summary: return QKeySequence(Qt::CTRL | Qt::Key_R);
    default: return {};
    }
}

QList<Entry> table()
{
    QList<Entry> entries;
    for (const Menu &menu : menus())
        for (const Item &item : menu.items)
            if (item.act != Act::silence)
                entries.append({menu.title, item.title, item.key});
    return entries;
}

// Menus are appended to whatever the bar holds, so a second call on the same bar would double
// them.
void install(QMenuBar *bar, const Actions &actions)
{
    for (const Menu &spec : menus()) {
        QMenu *menu = bar->addMenu(spec.title);
        for (const Item &item : spec.items) {
            if (item.separatorBefore)
                menu->addSeparator();
            if (item.act == Act::silence) {
                if (actions.silence) {
                    // Copied because the aboutToShow handler below outlives the caller's Actions.
                    // The entries are made once here, and again from fresh controls whenever the
                    // menu opens.
                    const auto controls = actions.silence;
                    const auto preferences = actions.preferences;
                    menu->addActions(SilenceMenu::items(controls(), menu));
                    // Fresh entries at each opening: they follow the silence in force.
                    QObject::connect(menu, &QMenu::aboutToShow, menu,
                                     [menu, controls] { SilenceMenu::refresh(menu, controls()); });
                }
                // Sets Quit apart from what precedes it, with or without silence entries.
                menu->addSeparator();
                continue;
            }
            QString title = item.title;
            // QMenu draws the text after a tab in the shortcut column, so "Copy" followed by a tab
            // and Ctrl+C shows the key without the action claiming it.
            if (!item.shortcut && !item.key.isEmpty())
                title += QLatin1Char('\t') + item.key.toString(QKeySequence::NativeText);
            QAction *action = menu->addAction(title);
            if (item.shortcut && !item.key.isEmpty()) {
                action->setShortcut(item.key);
                action->setShortcutContext(Qt::WindowShortcut);
            }
            if (item.act == Act::section)
                action->setProperty(sectionProperty, item.section);
            // By default Qt may guess a role from an item's text and move it to the application
            // menu on macOS; NoRole keeps the item where it was added.
            if (item.act == Act::about)
                action->setMenuRole(QAction::NoRole);
            QObject::connect(action, &QAction::triggered, action, run(actions, item));
        }
        // The menu is recognized by its translated title, so this string must match the one in
        // menus(). Section items are checked again at each opening.
        if (spec.title == QCoreApplication::translate("MainMenu", "View") && actions.isAvailable) {
            const auto available = actions.isAvailable;
            QObject::connect(menu, &QMenu::aboutToShow, menu, [bar, available] { validate(bar, available); });
        }
    }
    // Shortcuts work without the menu ever being opened, and a disabled action ignores its key, so
    // the state has to be right from the start.
    if (actions.isAvailable)
        validate(bar, actions.isAvailable);
}

void validate(QMenuBar *bar, const std::function<bool(const WindowSection &)> &isAvailable)
{
    const QList<WindowSection> sections = WindowSections::menuSections();
    // The search is recursive, which is needed because the actions belong to the menus and not to
    // the bar itself. An empty isAvailable leaves every item as it is.
    for (QAction *action : bar->findChildren<QAction *>()) {
        const QVariant index = action->property(sectionProperty);
        if (index.isValid() && isAvailable)
            action->setEnabled(isAvailable(sections.value(index.toInt())));
    }
}

QAction *sectionAction(QMenuBar *bar, const WindowSection &section)
{
    // The position in menuSections() is the value install() stored on the action, so both must see
    // the same list.
    const qsizetype index = WindowSections::menuSections().indexOf(section);
    if (index < 0)
        return nullptr;
    for (QAction *action : bar->findChildren<QAction *>())
        if (action->property(sectionProperty) == QVariant(int(index)))
            return action;
    return nullptr;
}

} // namespace Orlicat::MainMenu
