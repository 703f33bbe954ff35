#include "UI/TrayItem/DBusMenuExporter.h"

#include "UI/TrayItem/SameUserBusObject.h"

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
    item.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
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

const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

const char menuIntrospection[] = R"xml(  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout"><arg name="parentId" type="i" direction="in"/><arg name="recursionDepth" type="i" direction="in"/><arg name="propertyNames" type="as" direction="in"/><arg name="revision" type="u" direction="out"/><arg name="layout" type="(ia{sv}av)" direction="out"/></method>
    <method name="GetGroupProperties"><arg name="ids" type="ai" direction="in"/><arg name="propertyNames" type="as" direction="in"/><arg name="properties" type="a(ia{sv})" direction="out"/></method>
    <method name="GetProperty"><arg name="id" type="i" direction="in"/><arg name="name" type="s" direction="in"/><arg name="value" type="v" direction="out"/></method>
    <method name="Event"><arg name="id" type="i" direction="in"/><arg name="eventId" type="s" direction="in"/><arg name="data" type="v" direction="in"/><arg name="timestamp" type="u" direction="in"/></method>
    <method name="EventGroup"><arg name="events" type="a(isvu)" direction="in"/><arg name="idErrors" type="ai" direction="out"/></method>
    <method name="AboutToShow"><arg name="id" type="i" direction="in"/><arg name="needUpdate" type="b" direction="out"/></method>
    <method name="AboutToShowGroup"><arg name="ids" type="ai" direction="in"/><arg name="updatesNeeded" type="ai" direction="out"/><arg name="idErrors" type="ai" direction="out"/></method>
    <signal name="ItemsPropertiesUpdated"><arg name="updatedProps" type="a(ia{sv})"/><arg name="removedProps" type="a(ias)"/></signal>
    <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
    <signal name="ItemActivationRequested"><arg name="id" type="i"/><arg name="timestamp" type="u"/></signal>
  </interface>
)xml";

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
        parts << (key.size() == 1 ? key.toLower() : key);
        keys << parts;
    }
    return keys;
}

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
    if (menu)
        follow(menu);
}

DBusMenuExporter::~DBusMenuExporter() = default;

bool DBusMenuExporter::exportOn(const QDBusConnection &bus, const QString &path)
{
    if (!bus.isConnected())
        return false;
    auto *object = new SameUserBusObject(bus, {busInterface()}, this);
    if (!object->exportAt(path)) {
        delete object;
        return false;
    }
    delete m_object;
    m_object = object;
    return true;
}

BusInterface DBusMenuExporter::busInterface()
{
    BusInterface interface;
    interface.name = menuInterface;
    interface.introspection = QString::fromLatin1(menuIntrospection);
    interface.properties = [] {
        return QVariantMap{
            {QStringLiteral("Version"), 3u},
            {QStringLiteral("TextDirection"), QGuiApplication::layoutDirection() == Qt::RightToLeft
                                                  ? QStringLiteral("rtl")
                                                  : QStringLiteral("ltr")},
            {QStringLiteral("Status"), QStringLiteral("normal")},
            {QStringLiteral("IconThemePath"), QStringList()},
        };
    };
    using Arguments = const QVariantList &;
    interface.methods = {
        {QStringLiteral("GetLayout"),
         {QStringLiteral("iias"),
          [this](Arguments a) {
              const DBusMenuLayoutItem item = layout(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toStringList());
              return QVariantList{revision(), QVariant::fromValue(item)};
          }}},
        {QStringLiteral("GetGroupProperties"),
         {QStringLiteral("aias"),
          [this](Arguments a) {
              DBusMenuItemPropertiesList list;
              const QStringList names = a.at(1).toStringList();
              for (const int id : qdbus_cast<QList<int>>(a.at(0)))
                  list.append({id, properties(id, names)});
              return QVariantList{QVariant::fromValue(list)};
          }}},
        {QStringLiteral("GetProperty"),
         {QStringLiteral("is"),
          [this](Arguments a) {
              const QString name = a.at(1).toString();
              return QVariantList{QVariant::fromValue(QDBusVariant(properties(a.at(0).toInt(), {name}).value(name)))};
          }}},
        {QStringLiteral("Event"),
         {QStringLiteral("isvu"),
          [this](Arguments a) {
              event(a.at(0).toInt(), a.at(1).toString());
              return QVariantList();
          }}},
        {QStringLiteral("EventGroup"),
         {QStringLiteral("a(isvu)"),
          [this](Arguments a) {
              QList<int> unknown;
              for (const DBusMenuEvent &each : qdbus_cast<DBusMenuEventList>(a.at(0))) {
                  if (!event(each.id, each.eventId))
                      unknown.append(each.id);
              }
              return QVariantList{QVariant::fromValue(unknown)};
          }}},
        {QStringLiteral("AboutToShow"),
         {QStringLiteral("i"), [this](Arguments a) { return QVariantList{aboutToShow(a.at(0).toInt())}; }}},
        {QStringLiteral("AboutToShowGroup"),
         {QStringLiteral("ai"),
          [this](Arguments a) {
              QList<int> updates;
              QList<int> idErrors;
              for (const int id : qdbus_cast<QList<int>>(a.at(0))) {
                  if (!knows(id))
                      idErrors.append(id);
                  else if (aboutToShow(id))
                      updates.append(id);
              }
              return QVariantList{QVariant::fromValue(updates), QVariant::fromValue(idErrors)};
          }}},
    };
    return interface;
}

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
    return QObject::eventFilter(watched, event);
}

void DBusMenuExporter::scheduleLayoutUpdate()
{
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_updateScheduled = false;
        ++m_revision;
        if (m_object)
            m_object->broadcast(menuInterface, QStringLiteral("LayoutUpdated"), {m_revision, 0});
    });
}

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
    if (id == 0)
        return filtered({{QStringLiteral("children-display"), QStringLiteral("submenu")}}, names);
    QAction *action = actionOf(id);
    return action ? filtered(actionProperties(*action), names) : QVariantMap();
}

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

bool DBusMenuExporter::event(int id, const QString &eventId)
{
    QAction *action = actionOf(id);
    if (id != 0 && !action)
        return false;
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
    return m_updateScheduled || m_revision != before || menu->actions() != entries;
}

} // namespace Orlicat
