/*
 * Serves one D-Bus path from tables of interfaces instead of through Qt's adaptors. A method call
 * enters at handleMessage, moves to the object's own thread, passes m_callers and only then
 * reaches serve, which picks introspection, properties or a table's method and answers through
 * m_callers again. Successful property reads are noted per caller in m_reads, and tellReadersOf
 * later picks its receivers from these notes. exportAt has to succeed first: until it has set
 * m_path, both kinds of signal are dropped.
 */
#include "UI/TrayItem/SameUserBusObject.h"

#include "Intents/SameUserCallers.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>
#include <QThread>

#include <utility>

namespace Orlicat {

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString introspectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");

// serve writes the whole introspection document itself, so the standard interfaces have to be
// spelled out here, ahead of the object's own.
const char standardInterfaces[] = R"xml(  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get"><arg name="interface_name" type="s" direction="in"/><arg name="property_name" type="s" direction="in"/><arg name="value" type="v" direction="out"/></method>
    <method name="Set"><arg name="interface_name" type="s" direction="in"/><arg name="property_name" type="s" direction="in"/><arg name="value" type="v" direction="in"/></method>
    <method name="GetAll"><arg name="interface_name" type="s" direction="in"/><arg name="values" type="a{sv}" direction="out"/></method>
    <signal name="PropertiesChanged"><arg name="interface_name" type="s"/><arg name="changed_properties" type="a{sv}"/><arg name="invalidated_properties" type="as"/></signal>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg name="xml_data" type="s" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Peer">
    <method name="Ping"/>
    <method name="GetMachineId"><arg name="machine_uuid" type="s" direction="out"/></method>
  </interface>
)xml";

// Takes the last part of a standard error name: "InvalidArgs" becomes
// org.freedesktop.DBus.Error.InvalidArgs.
QString error(const char *name)
{
    return QStringLiteral("org.freedesktop.DBus.Error.") + QLatin1String(name);
}

} // namespace

// The tables are moved in and not changed afterwards, which is what lets interfaceNamed hand out
// pointers into the list.
SameUserBusObject::SameUserBusObject(const QDBusConnection &bus, QList<BusInterface> interfaces, QObject *parent)
    : QDBusVirtualObject(parent)
    , m_bus(bus)
    , m_interfaces(std::move(interfaces))
    , m_callers(new SameUserCallers(bus, this))
{
}

SameUserBusObject::~SameUserBusObject()
{
    // The path is set only by a successful exportAt, so a path that was refused, and may belong to
    // another object, is not unregistered here.
    if (!m_path.isEmpty())
        m_bus.unregisterObject(m_path);
}

bool SameUserBusObject::exportAt(const QString &path)
{
    if (!m_bus.registerVirtualObject(path, this))
        return false;
    // Set last: a non-empty path is also the mark that the object is on the bus.
    m_path = path;
    return true;
}

void SameUserBusObject::broadcast(const QString &interface, const QString &name, const QVariantList &arguments)
{
    if (m_path.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(m_path, interface, name);
    signal.setArguments(arguments);
    m_bus.send(signal);
}

void SameUserBusObject::tellReadersOf(const QString &interface, const QString &property, const QString &name,
                                      const QVariantList &arguments)
{
    if (m_path.isEmpty())
        return;
    // The same keys as noteRead writes. For interface "a.b" and property "P" they are "a.b/" (left
    // by GetAll) and "a.b/P" (left by Get). A slash cannot occur in a D-Bus interface name, so two
    // interfaces never share a key.
    const QString whole = interface + u'/';
    const QString one = whole + property;
    // Starts from the callers admitted now, not from m_reads, which may still hold notes of
    // callers that are no longer admitted.
    const QStringList callers = m_callers->admitted();
    for (const QString &caller : callers) {
        const auto reads = m_reads.constFind(caller);
        if (reads == m_reads.constEnd() || !(reads->contains(whole) || reads->contains(one)))
            continue;
        QDBusMessage signal = QDBusMessage::createTargetedSignal(caller, m_path, interface, name);
        signal.setArguments(arguments);
        m_bus.send(signal);
    }
}

// Gives only the interface elements, without a node around them; serve adds the document head, the
// standard interfaces and the closing tag.
QString SameUserBusObject::introspect(const QString &) const
{
    QString xml;
    for (const BusInterface &interface : m_interfaces)
        xml += interface.introspection;
    return xml;
}

bool SameUserBusObject::handleMessage(const QDBusMessage &message, const QDBusConnection &)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // Served on the object's own thread, whichever thread the bus delivers on.
    if (QThread::currentThread() != thread()) {
        // The message is captured by value because the reference ends with this call. The second
        // run finds itself on the right thread and goes on to admit; the guarded pointer covers an
        // object deleted in between.
        QMetaObject::invokeMethod(
            this, [self = QPointer(this), message] {
                if (self)
                    self->handleMessage(message, self->m_bus);
            },
            Qt::QueuedConnection);
        // Claims the call although it is not answered yet; with false, Qt would treat it as
        // unhandled and reply itself.
        return true;
    }
    // serve runs only as the callback of admit, so introspection and property reads pass the same
    // gate as methods.
    m_callers->admit(message, [this](const QDBusMessage &call) { serve(call); });
    return true;
}

// Null when no interface has the name; callers must check, as the name comes straight from the
// bus.
const BusInterface *SameUserBusObject::interfaceNamed(const QString &name) const
{
    for (const BusInterface &interface : m_interfaces) {
        if (interface.name == name)
            return &interface;
    }
    return nullptr;
}

void SameUserBusObject::serve(const QDBusMessage &call)
{
    const QString interfaceName = call.interface();
    // D-Bus lets a caller leave the interface out. Introspect is recognised without it here; other
    // members without one are looked up in the method tables below.
    if (interfaceName == introspectableInterface
        || (interfaceName.isEmpty() && call.member() == QLatin1String("Introspect"))) {
        const QString document = QStringLiteral(
                                     "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
                                     "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n")
            + QLatin1String(standardInterfaces) + introspect(m_path) + QStringLiteral("</node>\n");
        m_callers->answer(call, {document});
        return;
    }
    if (interfaceName == propertiesInterface) {
        serveProperties(call);
        return;
    }
    // Without an interface, the first that has the method takes the call.
    for (const BusInterface &interface : std::as_const(m_interfaces)) {
        if (!interfaceName.isEmpty() && interface.name != interfaceName)
            continue;
        const auto method = interface.methods.constFind(call.member());
        if (method == interface.methods.constEnd())
            continue;
        // Checked before run, so a method may index its arguments without counting them: a
        // signature of "ii" guarantees two integers.
        if (call.signature() != method->signature) {
            m_callers->refuse(call, error("InvalidArgs"),
                              QStringLiteral("%1 takes (%2)").arg(call.member(), method->signature));
            return;
        }
        m_callers->answer(call, method->run(call.arguments()));
        return;
    }
    m_callers->refuse(call, error("UnknownMethod"), QStringLiteral("No such method: %1").arg(call.member()));
}

void SameUserBusObject::noteRead(const QDBusMessage &call, const QString &interface, const QString &property)
{
    // On a received call, service() is the sender's name. The first read creates the caller's
    // entry, and the set swallows repeated reads.
    QSet<QString> &reads = m_reads[call.service()];
    reads.insert(interface + u'/' + property);
    // The notes are pruned only once they outnumber the callers that can be kept, so an ordinary
    // read does not pay for building the set below.
    if (m_reads.size() <= SameUserCallers::allowedKept)
        return;
    // Callers come and go unseen: those no longer admitted are forgotten.
    const QStringList admitted = m_callers->admitted();
    const QSet<QString> kept(admitted.cbegin(), admitted.cend());
    m_reads.removeIf([&kept](const auto &entry) { return !kept.contains(entry.key()); });
}

void SameUserBusObject::serveProperties(const QDBusMessage &call)
{
    const QVariantList arguments = call.arguments();
    const QString member = call.member();
    // The signature test comes first because constFirst needs a list that is not empty.
    if (member == QLatin1String("GetAll") && call.signature() == QLatin1String("s")) {
        const QString name = arguments.constFirst().toString();
        QVariantMap all;
        for (const BusInterface &interface : std::as_const(m_interfaces)) {
            // An empty name asks for every interface. They are merged into one map, so for a
            // property name found in two interfaces the later one's value stays.
            if (name.isEmpty() || interface.name == name)
                all.insert(interface.properties());
        }
        // An unknown name has matched nothing above; it is refused rather than answered with an
        // empty map, and no read is noted for it.
        if (!name.isEmpty() && !interfaceNamed(name)) {
            m_callers->refuse(call, error("UnknownInterface"), QStringLiteral("No such interface: %1").arg(name));
            return;
        }
        for (const BusInterface &interface : std::as_const(m_interfaces)) {
            if (name.isEmpty() || interface.name == name)
                noteRead(call, interface.name, {});
        }
        m_callers->answer(call, {all});
        return;
    }
    if (member == QLatin1String("Get") && call.signature() == QLatin1String("ss")) {
        const BusInterface *interface = interfaceNamed(arguments.at(0).toString());
        // An unknown interface gives an empty map and so ends as UnknownProperty. A property that
        // was found therefore proves that the interface pointer is not null in the branch below.
        const QVariantMap properties = interface ? interface->properties() : QVariantMap();
        const auto found = properties.constFind(arguments.at(1).toString());
        if (found == properties.constEnd())
            m_callers->refuse(call, error("UnknownProperty"),
                              QStringLiteral("No such property: %1").arg(arguments.at(1).toString()));
        else {
            noteRead(call, interface->name, found.key());
            // Get answers with type v; without the QDBusVariant wrapper the value would go out as
            // its bare type.
            m_callers->answer(call, {QVariant::fromValue(QDBusVariant(*found))});
        }
        return;
    }
    // Refused whatever the signature or the property, before the arguments are looked at.
    if (member == QLatin1String("Set")) {
        m_callers->refuse(call, error("PropertyReadOnly"), QStringLiteral("The properties are read-only"));
        return;
    }
    m_callers->refuse(call, error("UnknownMethod"), QStringLiteral("No such method: %1").arg(member));
}

} // namespace Orlicat
