#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

class QAction;
class QMenu;

namespace Orlicat {

class SameUserBusObject;
struct BusInterface;

// One entry of a menu as DBusMenu sends it: an id, its properties and its children.
struct DBusMenuLayoutItem
{
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

// The properties of one entry, as GetGroupProperties answers.
struct DBusMenuItemProperties
{
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;

// One event of EventGroup.
struct DBusMenuEvent
{
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event);

// A QMenu shown by a tray host over DBusMenu (com.canonical.dbusmenu), the
// way hosts of StatusNotifierItems draw an item's menu themselves. The host
// asks for the entries, we send their texts and states; a click comes back
// as an event and triggers the action. Follows the menu's entries as they
// change; the menu's `aboutToShow` fires when the host is about to show it.
// Only callers of this user may read or click it.
class DBusMenuExporter final : public QObject
{
    Q_OBJECT

public:
    explicit DBusMenuExporter(QMenu *menu, QObject *parent = nullptr);
    ~DBusMenuExporter() override;

    // Exports the menu at `path` on `bus`; false when the path is taken.
    bool exportOn(const QDBusConnection &bus, const QString &path);

    // What the host asks, answered from the menu now.
    DBusMenuLayoutItem layout(int parentId, int depth, const QStringList &names);
    QVariantMap properties(int id, const QStringList &names);
    // A host's event on an entry; false for an unknown id.
    bool event(int id, const QString &eventId);
    // The host is about to show the (sub)menu `id`; whether the layout changed.
    bool aboutToShow(int id);
    uint revision() const { return m_revision; }
    // Whether `id` names the menu or one of its entries now.
    bool knows(int id) const { return id == 0 || actionOf(id); }

    // The entries' ids, in the order the menu shows them (0 is the menu itself).
    int idOf(QAction *action);

    // An action's properties as DBusMenu names them.
    static QVariantMap actionProperties(const QAction &action);
    // Qt's "&Open" mnemonic as DBusMenu's "_Open".
    static QString dbusMenuLabel(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The com.canonical.dbusmenu interface as the bus serves it.
    BusInterface busInterface();
    QMenu *menuOf(int id) const;
    QAction *actionOf(int id) const;
    void follow(QMenu *menu);
    void scheduleLayoutUpdate();

    QPointer<QMenu> m_menu;
    QHash<QAction *, int> m_ids;
    QHash<int, QPointer<QAction>> m_actions;
    int m_nextId = 1;
    uint m_revision = 1;
    bool m_updateScheduled = false;
    SameUserBusObject *m_object = nullptr;
};

} // namespace Orlicat

Q_DECLARE_METATYPE(Orlicat::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(Orlicat::DBusMenuItemProperties)
Q_DECLARE_METATYPE(Orlicat::DBusMenuEvent)
