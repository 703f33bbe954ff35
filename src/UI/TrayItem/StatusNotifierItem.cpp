/*
 * Puts the tray item on D-Bus as a StatusNotifierItem and keeps it registered with the desktop's
 * watcher. exportOn takes a bus name, exports a SameUserBusObject built from busInterface, then
 * follows the watcher's name and registers at each new owner. The setters store a value and signal
 * a change, while hosts read the values back through the property table; clicks come the other
 * way, from the method table to Qt signals. m_registration numbers the registration attempts, so
 * answers and timers of an older one are ignored.
 */
#include "UI/TrayItem/StatusNotifierItem.h"

#include "Core/Logging.h"
#include "UI/TrayItem/DBusMenuExporter.h"
#include "UI/TrayItem/SameUserBusObject.h"
#include "Shared/AppBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QTimer>
#include <QtEndian>

namespace Orlicat {

namespace {

// The watcher's bus name is also the name of its interface, and registerWith uses it as both.
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// Nothing ties this text to the tables in busInterface: a property, method or signature changed in
// one must be changed in the other, or hosts are told of something else than they get.
const char itemIntrospection[] = R"xml(  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="XAyatanaLabel" type="s" access="read"/>
    <property name="XAyatanaLabelGuide" type="s" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <method name="ProvideXdgActivationToken"><arg name="token" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
    <signal name="XAyatanaNewLabel"><arg name="label" type="s"/><arg name="guide" type="s"/></signal>
  </interface>
)xml";

// The static makes this run once per process, however many items are created. QtDBus cannot
// marshal the icon and tooltip types before they are registered, so the constructor calls this
// before anything can be exported.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<SniImage>();
        qDBusRegisterMetaType<SniImages>();
        qDBusRegisterMetaType<SniToolTip>();
        return true;
    }();
    Q_UNUSED(registered);
}

// Hosts read the description as markup: our texts carry names from outside
// (processes, networks), which must show as they are.
QString asMarkupText(const QString &text)
{
    return text.toHtmlEscaped();
}

// Only two zeros together count as no place: 0, 5 is still a point. Receivers of the click signals
// must be ready for an empty place.
std::optional<QPoint> placeOf(int x, int y)
{
    if (x == 0 && y == 0)
        return std::nullopt;
    return QPoint(x, y);
}

} // namespace

SniImage SniImage::from(const QImage &image)
{
    // Gives 32 bits per pixel with plain, not premultiplied, alpha, so a line is exactly four
    // bytes times the width. A null image passes through as 0 by 0 with no pixels.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    SniImage sni;
    sni.width = argb.width();
    sni.height = argb.height();
    // Widened before multiplying, so that a large image does not overflow an int. A 22 by 22 icon
    // takes 1936 bytes.
    sni.pixels.resize(qsizetype(sni.width) * sni.height * 4);
    auto *out = reinterpret_cast<quint32 *>(sni.pixels.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(argb.constScanLine(y));
        // Fixes the byte order to alpha, red, green, blue on any machine: the pixel 0x80FF0000 is
        // stored as 80 FF 00 00.
        for (int x = 0; x < argb.width(); ++x)
            *out++ = qToBigEndian(line[x]);
    }
    return sni;
}

QImage SniImage::toImage() const
{
    // The size and the bytes may come from the bus and need not agree, so the length is checked
    // before reading. 22 by 22 with 1935 bytes gives a null image; surplus bytes are ignored.
    if (width <= 0 || height <= 0 || pixels.size() < qsizetype(width) * height * 4)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    const auto *in = reinterpret_cast<const quint32 *>(pixels.constData());
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qFromBigEndian(*in++);
    }
    return image;
}

// The order of the fields makes the wire type (iiay) that the introspection text promises; the
// reading operator must take them in the same order.
QDBusArgument &operator<<(QDBusArgument &argument, const SniImage &image)
{
    argument.beginStructure();
    argument << image.width << image.height << image.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniImage &image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.pixels;
    argument.endStructure();
    return argument;
}

// Written as (sa(iiay)ss), the type of the ToolTip property. The images go through the operator
// for SniImage above.
QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &tip)
{
    argument.beginStructure();
    argument << tip.iconName << tip.images << tip.title << tip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &tip)
{
    argument.beginStructure();
    argument >> tip.iconName >> tip.images >> tip.title >> tip.description;
    argument.endStructure();
    return argument;
}

StatusNotifierItem::StatusNotifierItem(QObject *parent)
    : QObject(parent)
{
    registerTypes();
}

StatusNotifierItem::~StatusNotifierItem()
{
    if (m_exported) {
        // Deleted here rather than left to the parent, while the members its callbacks read still
        // exist. The object leaves its path first, and then the bus name is given up.
        delete m_object;
        m_bus.unregisterService(m_service);
    }
}

// The callbacks in the table hold this item's address, so the table must not be used after the
// item is gone; the destructor sees to that by deleting m_object.
BusInterface StatusNotifierItem::busInterface()
{
    // Wraps a click handler as a bus method. The bus object compares the signature before it calls
    // run, so both arguments exist; the empty list makes an empty reply.
    const auto at = [this](void (StatusNotifierItem::*click)(int, int)) {
        return BusInterface::Method{QStringLiteral("ii"), [this, click](const QVariantList &arguments) {
                                        (this->*click)(arguments.at(0).toInt(), arguments.at(1).toInt());
                                        return QVariantList();
                                    }};
    };
    // Accepts a call and does nothing, so that a host gets an empty reply instead of an
    // UnknownMethod error.
    const auto nothing = [](const QString &signature) {
        return BusInterface::Method{signature, [](const QVariantList &) { return QVariantList(); }};
    };
    BusInterface interface;
    interface.name = itemInterface;
    interface.introspection = QString::fromLatin1(itemIntrospection);
    // Run at each read, so hosts get the members as they are at that moment and the setters need
    // not push values into the table.
    interface.properties = [this] {
        const QString none;
        // An empty list of the registered type, not an empty QVariant: the property still has to
        // go out as a(iiay).
        const QVariant noImages = QVariant::fromValue(SniImages());
        // Menu has the D-Bus type o, which may not be empty, so an item without a menu names a
        // placeholder path.
        return QVariantMap{
            {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
            {QStringLiteral("Id"), QStringLiteral("orlicat")},
            {QStringLiteral("Title"), QStringLiteral("Orlicat")},
            {QStringLiteral("Status"), QStringLiteral("Active")},
            {QStringLiteral("WindowId"), 0},
            {QStringLiteral("IconThemePath"), none},
            {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(
                                         m_menu ? QString::fromLatin1(menuPath) : QStringLiteral("/NO_DBUSMENU")))},
            // A click is ours to answer, not a request for the menu.
            {QStringLiteral("ItemIsMenu"), false},
            {QStringLiteral("IconName"), none},
            {QStringLiteral("IconPixmap"), QVariant::fromValue(m_icon)},
            {QStringLiteral("OverlayIconName"), none},
            {QStringLiteral("OverlayIconPixmap"), noImages},
            {QStringLiteral("AttentionIconName"), none},
            {QStringLiteral("AttentionIconPixmap"), noImages},
            {QStringLiteral("AttentionMovieName"), none},
            {QStringLiteral("ToolTip"), QVariant::fromValue(m_toolTip)},
            {QStringLiteral("XAyatanaLabel"), m_label},
            {QStringLiteral("XAyatanaLabelGuide"), m_labelGuide},
        };
    };
    // The keys and signatures must match the methods in itemIntrospection.
    interface.methods = {
        {QStringLiteral("Activate"), at(&StatusNotifierItem::activate)},
        {QStringLiteral("SecondaryActivate"), at(&StatusNotifierItem::secondaryActivate)},
        {QStringLiteral("ContextMenu"), at(&StatusNotifierItem::contextMenu)},
        {QStringLiteral("Scroll"), nothing(QStringLiteral("is"))},
        {QStringLiteral("ProvideXdgActivationToken"), nothing(QStringLiteral("s"))},
    };
    return interface;
}

bool StatusNotifierItem::exportOn(const QDBusConnection &bus)
{
    // A second call reports true and changes nothing; a bus that is not connected gives false, and
    // the call can be repeated later.
    if (m_exported || !bus.isConnected())
        return m_exported;
    // Keeps the names of several items in one process apart: process 4321 takes
    // org.kde.StatusNotifierItem-4321-1, then -4321-2. The count also moves on after a failed
    // attempt.
    static int instances = 0;
    const QString service = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                                .arg(QCoreApplication::applicationPid())
                                .arg(++instances);
    // registerService is not const, hence the copy; it is another handle to the same connection.
    QDBusConnection connection = bus;
    if (!connection.registerService(service)) {
        qCWarning(lcApp) << "Orlicat: the tray item's bus name was refused:" << connection.lastError().message();
        return false;
    }
    // Built once; later changes of icon, tooltip, label or menu reach hosts because the table's
    // callbacks read the members.
    auto *object = new SameUserBusObject(bus, {busInterface()}, this);
    if (!object->exportAt(QString::fromLatin1(itemPath))) {
        // Undoes the name as well, so a failure leaves nothing on the bus and no member set.
        delete object;
        connection.unregisterService(service);
        qCWarning(lcApp) << "Orlicat: the tray item could not be put on the bus";
        return false;
    }
    // Stored only after both steps have succeeded, since the setters take a non-null m_object, and
    // setMenu takes m_exported, to mean that the item is on the bus. A menu set earlier is put
    // there now.
    m_bus = bus;
    m_service = service;
    m_object = object;
    m_exported = true;
    if (m_menu)
        m_menu->exportOn(m_bus, QString::fromLatin1(menuPath));

    // A panel that restarts brings a new watcher, which knows nothing of us.
    m_watcher = new QDBusServiceWatcher(watcherService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    // Also runs when the name is merely given up, with an empty new owner. The number is raised
    // here because registerWithWatcher is not called in that case, and an answer still due from
    // the old watcher must not mark the item as registered.
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                setRegistered(false);
                m_retries = 0;
                ++m_registration;
                if (!newOwner.isEmpty())
                    registerWithWatcher();
            });
    // Comes after the connection above, so a watcher that appears during the first attempt is
    // still noticed.
    registerWithWatcher();
    return true;
}

void StatusNotifierItem::registerWithWatcher()
{
    // Each attempt takes a new number and thereby cancels the earlier ones: if attempt 3 starts
    // while the lookup of attempt 2 is under way, the answer to 2 finds 3 in m_registration and
    // returns.
    const quint64 generation = ++m_registration;
    // Only a watcher of this user is the user's tray: another user may have
    // taken the name first on a shared bus, and would never show the item.
    AppBus::findOwner(
        m_bus, this,
        [this, generation](const AppBus::Owner &watcher) {
            if (generation != m_registration)
                return; // a newer watcher came since
            if (watcher.kind == AppBus::Owner::Kind::sameUser) {
                registerWith(watcher.uniqueName, generation);
                return;
            }
            // Any owner but one of the same user leaves the item unregistered without a retry; the
            // next change of owner starts over.
            setRegistered(false);
            if (watcher.kind == AppBus::Owner::Kind::stranger)
                qCWarning(lcApp) << "Orlicat: another user holds the tray's watcher name on the bus; the item is "
                                    "not registered with it";
        },
        watcherService);
}

void StatusNotifierItem::registerWith(const QString &watcher, quint64 generation)
{
    // Addressed to the unique name that was just looked up, not to the well-known one, so the call
    // cannot end up with another owner if the name changes hands in between.
    QDBusMessage call = QDBusMessage::createMethodCall(watcher, watcherPath, watcherService,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << m_service;
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *answered) {
        // Placed before the early returns so that each path frees the watcher, and deferred
        // because its own signal is being delivered.
        answered->deleteLater();
        if (generation != m_registration)
            return; // a newer watcher was asked since
        const QDBusPendingReply<> reply = *answered;
        // Runs before the retry check, so the item counts as unregistered while it waits for
        // another try.
        setRegistered(!reply.isError());
        // No watcher yet is no fault: the service watcher calls again when one comes.
        if (!reply.isError() || reply.error().type() == QDBusError::ServiceUnknown)
            return;
        // A watcher that has just taken its name may not have put its object
        // on the bus yet: asked again a little later, a few times.
        if (m_retries < maxRetries) {
            // The shift doubles the wait each time: 250 ms, then 500, then 1000, up to maxRetries
            // tries. The count goes back to zero only when the watcher's owner changes.
            const int delay = 250 << m_retries++;
            // The timer cannot be stopped, so it compares the number when it fires. The retry
            // looks the owner up again instead of reusing the old unique name.
            QTimer::singleShot(delay, this, [this, generation] {
                if (generation == m_registration)
                    registerWithWatcher();
            });
            return;
        }
        qCWarning(lcApp) << "Orlicat: the tray's watcher refused the item:" << reply.error().name()
                         << reply.error().message();
    });
}

// Called freely with the same value by the paths above; listeners hear only real changes.
void StatusNotifierItem::setRegistered(bool registered)
{
    if (registered == m_registered)
        return;
    m_registered = registered;
    Q_EMIT registeredChanged(registered);
}

// Replaces the exporter, or removes it when the menu is null, after which the Menu property gives
// the placeholder path. Before exportOn the new exporter just waits and is put on the bus there.
void StatusNotifierItem::setMenu(QMenu *menu)
{
    delete m_menu;
    m_menu = menu ? new DBusMenuExporter(menu, this) : nullptr;
    if (m_menu && m_exported)
        m_menu->exportOn(m_bus, QString::fromLatin1(menuPath));
}

void StatusNotifierItem::setIcon(const SniImages &images)
{
    // Each signal wakes every host on the bus: only a new picture is news.
    if (images == m_icon)
        return;
    // Not in the tooltip too: a host reads the tooltip again at every
    // NewToolTip, and the pictures at every size are most of its bytes.
    m_icon = images;
    // Before the export there is no one to tell: the stored picture is simply what the first
    // property read returns. The same holds for the tooltip and the label.
    if (m_object)
        m_object->broadcast(itemInterface, QStringLiteral("NewIcon"));
}

void StatusNotifierItem::setToolTip(const QString &title, const QString &description)
{
    // Compared in the stored, escaped form; a raw description with an ampersand would differ from
    // it each time and send a signal for no change.
    const QString escaped = asMarkupText(description);
    if (title == m_toolTip.title && escaped == m_toolTip.description)
        return;
    m_toolTip.title = title;
    m_toolTip.description = escaped;
    if (m_object)
        m_object->broadcast(itemInterface, QStringLiteral("NewToolTip"));
}

// The signal carries the label and its guide, so a host need not read the properties again. A
// change of the guide alone is sent too.
void StatusNotifierItem::setLabel(const QString &label, const QString &guide)
{
    if (label == m_label && guide == m_labelGuide)
        return;
    m_label = label;
    m_labelGuide = guide;
    // The label is the live status: only hosts of this user hear it, and of
    // those only the ones that read it. A host that shows no label (most do
    // not) would pay for each new one as for a new tooltip, at every beat.
    if (m_object)
        m_object->tellReadersOf(itemInterface, QStringLiteral("XAyatanaLabel"), QStringLiteral("XAyatanaNewLabel"),
                                {label, guide});
}

// Reached from the method table. The signal goes out before the reply is sent, so directly
// connected slots finish first and a slow one keeps the host waiting; the two handlers below work
// the same way.
void StatusNotifierItem::activate(int x, int y)
{
    Q_EMIT activated(placeOf(x, y));
}

void StatusNotifierItem::secondaryActivate(int x, int y)
{
    Q_EMIT secondaryActivated(placeOf(x, y));
}

void StatusNotifierItem::contextMenu(int x, int y)
{
    Q_EMIT contextMenuRequested(placeOf(x, y));
}

} // namespace Orlicat
