#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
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
    // A signal for the callers of this user heard so far only: one that carries status.
    void tellOwnUser(const QString &interface, const QString &name, const QVariantList &arguments);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    void serve(const QDBusMessage &call);
    void serveProperties(const QDBusMessage &call);
    const BusInterface *interfaceNamed(const QString &name) const;

    QDBusConnection m_bus;
    QList<BusInterface> m_interfaces;
    SameUserCallers *m_callers;
    QString m_path;
};

} // namespace Orlicat
