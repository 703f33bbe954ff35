#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace Orlicat {

class SameUserCallers;

// One D-Bus interface of a SameUserBusObject: what introspection shows, its
// properties as they are now, and its methods.
struct BusInterface
{
    // A method: its input signature and what it answers (the reply's values).
    struct Method
    {
        QString signature;
        std::function<QVariantList(const QVariantList &arguments)> run;
    };

    QString name;
    // The <interface> element of the introspection data.
    QString introspection;
    std::function<QVariantMap()> properties;
    QHash<QString, Method> methods;
};

// A bus object that answers callers of this user only, for every call:
// methods, property reads and introspection. Qt serves an adaptor's
// properties to anyone through its own Properties handler, so this object
// serves them itself.
class SameUserBusObject final : public QDBusVirtualObject
{
    Q_OBJECT

public:
    SameUserBusObject(const QDBusConnection &bus, QList<BusInterface> interfaces, QObject *parent = nullptr);
    ~SameUserBusObject() override;

    // Puts the object at `path`; false when the path is taken.
    bool exportAt(const QString &path);

    // A signal every listener may hear: one that carries nothing of the user's.
    void broadcast(const QString &interface, const QString &name, const QVariantList &arguments = {});
    // A signal for the callers of this user that have read `property` of
    // `interface` (a Get of it, or a GetAll): one that carries status. It goes
    // to each by name, past its match rules: a caller that never looked at
    // the property would be woken for nothing.
    void tellReadersOf(const QString &interface, const QString &property, const QString &name,
                       const QVariantList &arguments);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    void serve(const QDBusMessage &call);
    void serveProperties(const QDBusMessage &call);
    const BusInterface *interfaceNamed(const QString &name) const;
    // Notes that `call`'s sender read `property` of `interface` (empty: all of them).
    void noteRead(const QDBusMessage &call, const QString &interface, const QString &property);

    QDBusConnection m_bus;
    QList<BusInterface> m_interfaces;
    SameUserCallers *m_callers;
    QString m_path;
    // What each caller has read: "interface/property", or "interface/" for a
    // whole interface. Kept for the callers still admitted.
    QHash<QString, QSet<QString>> m_reads;
};

} // namespace Orlicat
