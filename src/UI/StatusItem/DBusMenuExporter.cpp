/*
 * Publishes a QMenu over D-Bus so that a host outside the process can draw it and send back
 * clicks. The exporter numbers the menu's actions as a layout reaches them, and id 0 stands for
 * the root menu. The host's calls arrive at the adaptor, which passes them on to the exporter,
 * where ids are turned back into actions. In the other direction, an event filter on the followed
 * menus turns changes into a raised revision and a layoutUpdated signal, which the adaptor relays.
 * The stream operators at the top define how the structures travel.
 */
#include "UI/StatusItem/DBusMenuExporter.h"

#include <QAction>
#include <QActionGroup>
#include <QDBusMetaType>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>

namespace Orlicat {

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    // The element type is given explicitly, so a leaf with no children still writes a correctly
    // typed empty array. Each child goes inside a variant because a D-Bus signature can't describe
    // a structure that contains itself.
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayoutItem &child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    // Drops what the caller's item held before, since the loop only appends.
    item.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // Unpacking the variant comes back into this operator for the child, so the whole subtree
        // is read depth first.
        item.children.append(qdbus_cast<DBusMenuLayoutItem>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

namespace {

// QtDBus can only marshal these types once they are registered, so the constructor calls this
// before anything is exported. The static local makes repeated calls, one per exporter, do the
// work once.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<DBusMenuEventList>();
        qDBusRegisterMetaType<QList<QStringList>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// A key sequence as DBusMenu spells it: [["Control", "q"]].
QList<QStringList> shortcutOf(const QKeySequence &sequence)
{
    QList<QStringList> keys;
    // One inner list per chord: Ctrl+K, Ctrl+S becomes [["Control", "k"], ["Control", "s"]].
    for (int i = 0; i < sequence.count(); ++i) {
        const QKeyCombination combination = sequence[i];
        QStringList parts;
        const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
        if (modifiers & Qt::ControlModifier)
            parts << QStringLiteral("Control");
        if (modifiers & Qt::AltModifier)
            parts << QStringLiteral("Alt");
        if (modifiers & Qt::ShiftModifier)
            parts << QStringLiteral("Shift");
        if (modifiers & Qt::MetaModifier)
            parts << QStringLiteral("Super");
        const QString key = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
        // Single characters go out in lower case, as Shift is already listed on its own; longer
        // names such as "F5" keep their spelling.
        parts << (key.size() == 1 ? key.toLower() : key);
        keys << parts;
    }
    return keys;
}

// An empty list of names asks for everything. Names the entry doesn't have are left out of the
// result rather than filled with a default.
QVariantMap filtered(const QVariantMap &properties, const QStringList &names)
{
    if (names.isEmpty())
        return properties;
    QVariantMap kept;
    for (const QString &name : names) {
        const auto found = properties.constFind(name);
        if (found != properties.constEnd())
            kept.insert(name, *found);
    }
    return kept;
}

} // namespace

DBusMenuExporter::DBusMenuExporter(QMenu *menu, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
{
    registerTypes();
    // The adaptor is a child of the exporter, which owns and deletes it; registering with
    // ExportAdaptors publishes the adaptor's interface and not the exporter's own members.
    new DBusMenuAdaptor(this);
    if (menu)
        follow(menu);
}

DBusMenuExporter::~DBusMenuExporter()
{
    if (!m_path.isEmpty())
        m_bus.unregisterObject(m_path);
}

bool DBusMenuExporter::exportOn(const QDBusConnection &bus, const QString &path)
{
    if (!bus.isConnected())
        return false;
    // registerObject() isn't const, so it needs a copy; both handles refer to the same connection.
    QDBusConnection connection = bus;
    if (!connection.registerObject(path, this, QDBusConnection::ExportAdaptors))
        return false;
    // Remembered only after success, so the destructor unregisters a path only if this exporter
    // really took it.
    m_bus = bus;
    m_path = path;
    return true;
}

// Submenus get here through idOf(), so a nested menu is watched once its action has been given an
// id. The mark on the menu makes further calls do nothing.
void DBusMenuExporter::follow(QMenu *menu)
{
    // Entries come and go (the menu is rebuilt before it shows): the host hears
    // of it once per turn of the event loop.
    if (menu->property("orlicatDBusMenuFollowed").toBool())
        return;
    menu->setProperty("orlicatDBusMenuFollowed", true);
    menu->installEventFilter(this);
}

bool DBusMenuExporter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
    case QEvent::ActionChanged:
        scheduleLayoutUpdate();
        break;
    default:
        break;
    }
    // The events are only observed; the menu still handles them itself.
    return QObject::eventFilter(watched, event);
}

void DBusMenuExporter::scheduleLayoutUpdate()
{
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal goes out, so a change made in response to it schedules an
        // update of its own.
        m_updateScheduled = false;
        ++m_revision;
        // Parent 0 reports the whole tree as changed. Removing five entries and adding six in one
        // turn still raises the revision by one.
        Q_EMIT layoutUpdated(m_revision, 0);
    });
}

// Gives an action its id on first sight and the same one from then on, so ids the host holds
// survive a new layout. Both maps must change together.
int DBusMenuExporter::idOf(QAction *action)
{
    const auto known = m_ids.constFind(action);
    if (known != m_ids.constEnd())
        return *known;
    const int id = m_nextId++;
    m_ids.insert(action, id);
    m_actions.insert(id, action);
    // A deleted action's address may come back for a new one: its id goes with it.
    connect(action, &QObject::destroyed, this, [this, action, id] {
        m_ids.remove(action);
        m_actions.remove(id);
    });
    if (QMenu *submenu = action->menu())
        follow(submenu);
    return id;
}

// Gives null for an id that was never handed out or whose action is gone; callers have to check.
QAction *DBusMenuExporter::actionOf(int id) const
{
    return m_actions.value(id).data();
}

QMenu *DBusMenuExporter::menuOf(int id) const
{
    if (id == 0)
        return m_menu.data();
    QAction *action = actionOf(id);
    return action ? action->menu() : nullptr;
}

// Qt marks the mnemonic with & and DBusMenu with _, so each one's literal form needs converting
// too: "&Save && A_b" becomes "_Save & A__b".
QString DBusMenuExporter::dbusMenuLabel(const QString &text)
{
    QString label;
    label.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                label += u'&';
                ++i;
            } else {
                label += u'_';
            }
        } else if (c == u'_') {
            label += QStringLiteral("__");
        } else {
            label += c;
        }
    }
    return label;
}

QVariantMap DBusMenuExporter::actionProperties(const QAction &action)
{
    QVariantMap properties;
    if (action.isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        properties.insert(QStringLiteral("label"), dbusMenuLabel(action.text()));
        if (action.menu())
            properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        if (action.isCheckable()) {
            // Only an exclusive group makes its entries radio buttons; checkable actions in other
            // groups, or in none, are check marks.
            const bool radio = action.actionGroup() && action.actionGroup()->isExclusive();
            properties.insert(QStringLiteral("toggle-type"), radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
            properties.insert(QStringLiteral("toggle-state"), action.isChecked() ? 1 : 0);
        }
        if (!action.shortcut().isEmpty())
            properties.insert(QStringLiteral("shortcut"), QVariant::fromValue(shortcutOf(action.shortcut())));
    }
    properties.insert(QStringLiteral("enabled"), action.isEnabled());
    properties.insert(QStringLiteral("visible"), action.isVisible());
    return properties;
}

QVariantMap DBusMenuExporter::properties(int id, const QStringList &names)
{
    // The root has no QAction behind it, so its one property is made up here.
    if (id == 0)
        return filtered({{QStringLiteral("children-display"), QStringLiteral("submenu")}}, names);
    QAction *action = actionOf(id);
    return action ? filtered(actionProperties(*action), names) : QVariantMap();
}

// Depth 0 returns the entry alone, 1 adds its direct children, and a negative depth goes all the
// way down. With depth 1 the children are visited with 0 and stop there.
DBusMenuLayoutItem DBusMenuExporter::layout(int parentId, int depth, const QStringList &names)
{
    DBusMenuLayoutItem item;
    item.id = parentId;
    item.properties = properties(parentId, names);
    QMenu *menu = menuOf(parentId);
    if (!menu || depth == 0)
        return item;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        item.children.append(layout(idOf(action), depth < 0 ? -1 : depth - 1, names));
    return item;
}

// False means only that the id is unknown. The root, other event types and clicks on disabled
// entries or submenus are accepted without effect.
bool DBusMenuExporter::event(int id, const QString &eventId)
{
    QAction *action = actionOf(id);
    if (id != 0 && !action)
        return false;
    // The action is also the timer's context, so a click is dropped if the action is deleted
    // before its turn comes.
    if (eventId == QLatin1String("clicked") && action && action->isEnabled() && !action->menu()) {
        // After the reply: the action may open a window or quit.
        QTimer::singleShot(0, action, [action] { action->trigger(); });
    }
    return true;
}

bool DBusMenuExporter::aboutToShow(int id)
{
    QMenu *menu = menuOf(id);
    if (!menu)
        return false;
    const uint before = m_revision;
    const QList<QAction *> entries = menu->actions();
    // The same signal Qt's own menus send before they show.
    Q_EMIT menu->aboutToShow();
    // Changes made by the slots usually show up as a pending update, because the revision rises
    // only in a later turn. Comparing the entries also catches a differing list directly.
    return m_updateScheduled || m_revision != before || menu->actions() != entries;
}

DBusMenuAdaptor::DBusMenuAdaptor(DBusMenuExporter *exporter)
    : QDBusAbstractAdaptor(exporter)
    , m_exporter(exporter)
{
    connect(exporter, &DBusMenuExporter::layoutUpdated, this, &DBusMenuAdaptor::LayoutUpdated);
}

QString DBusMenuAdaptor::textDirection() const
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

uint DBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                                DBusMenuLayoutItem &layout)
{
    layout = m_exporter->layout(parentId, recursionDepth, propertyNames);
    // Sent with the tree so that the host can compare it with the revision in LayoutUpdated.
    return m_exporter->revision();
}

DBusMenuItemPropertiesList DBusMenuAdaptor::GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames)
{
    DBusMenuItemPropertiesList list;
    for (const int id : ids)
        list.append({id, m_exporter->properties(id, propertyNames)});
    return list;
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString &name)
{
    return QDBusVariant(m_exporter->properties(id, {name}).value(name));
}

void DBusMenuAdaptor::Event(int id, const QString &eventId, const QDBusVariant &, uint)
{
    m_exporter->event(id, eventId);
}

// Handles every event even when some fail, and returns the ids that weren't found.
QList<int> DBusMenuAdaptor::EventGroup(const DBusMenuEventList &events)
{
    QList<int> unknown;
    for (const DBusMenuEvent &event : events) {
        if (!m_exporter->event(event.id, event.eventId))
            unknown.append(event.id);
    }
    return unknown;
}

bool DBusMenuAdaptor::AboutToShow(int id)
{
    return m_exporter->aboutToShow(id);
}

// Unknown ids go to idErrors, and the result lists those whose menus need fetching again; an id in
// neither list is unchanged.
QList<int> DBusMenuAdaptor::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
{
    QList<int> updates;
    for (const int id : ids) {
        if (!m_exporter->knows(id))
            idErrors.append(id);
        else if (m_exporter->aboutToShow(id))
            updates.append(id);
    }
    return updates;
}

} // namespace Orlicat
