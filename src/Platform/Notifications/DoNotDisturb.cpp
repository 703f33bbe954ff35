/*
 * Tells whether the desktop's Do Not Disturb is on, using two D-Bus readers and a source that
 * merges them. Each reader follows the holder of its service name, and a holder not judged to be
 * the user's own makes the reading unknown. For an accepted holder, an asynchronous read brings
 * the first value and signals keep it current; an answer that arrives after the holder was
 * replaced is dropped. New values pass through setReading(), whose changed() makes the merged
 * source compare its combined result with the last one.
 */
#include "Platform/Notifications/DoNotDisturb.h"

#include "Platform/BusNameHolder.h"
#include "Platform/DesktopPortal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <algorithm>

namespace Orlicat {

namespace {

const QString notificationsNamespace = QStringLiteral("org.gnome.desktop.notifications");
const QString showBannersKey = QStringLiteral("show-banners");

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString inhibitedProperty = QStringLiteral("Inhibited");

std::optional<bool> asBool(const QVariant &value)
{
    const QVariant plain = DesktopPortal::unwrap(value);
    // The type is checked because toBool() would also convert numbers and strings: an integer 1
    // gives none here, not true.
    if (plain.typeId() != QMetaType::Bool)
        return std::nullopt;
    return plain.toBool();
}

} // namespace

void DoNotDisturbReader::setReading(std::optional<bool> on)
{
    // m_on starts as none, so comparing values alone would swallow a first answer of "unknown" and
    // nobody would learn that the reader has settled. Both fields are set before the signal, as
    // listeners call isOn() from their handlers.
    if (m_settled && m_on == on)
        return;
    m_on = on;
    m_settled = true;
    Q_EMIT changed();
}

PortalDoNotDisturb::PortalDoNotDisturb(QDBusConnection bus, QObject *parent)
    : DoNotDisturbReader(parent)
    , m_bus(std::move(bus))
{
    // Without a bus the reader settles at once as unknown, and m_portal stays null. This changed()
    // fires before anyone can connect, so an owner must check isSettled() after construction, as
    // DesktopDoNotDisturb does.
    if (!m_bus.isConnected()) {
        setReading(std::nullopt);
        return;
    }
    // Signals of any sender arrive; only the judged holder's count.
    m_bus.connect(QString(), DesktopPortal::path, DesktopPortal::settingsInterface, QStringLiteral("SettingChanged"),
                  this, SLOT(settingChanged(QDBusMessage)));
    // The follower comes after the signal subscription, so a setting changed around the first read
    // is not missed.
    m_portal = new BusNameHolder::Follower(m_bus, DesktopPortal::service, this, [this] { holderChanged(); });
}

void PortalDoNotDisturb::holderChanged()
{
    // While the new holder is being read, the previous reading stays in place; only the answer
    // replaces it.
    if (m_portal->verdict().isOwn())
        read();
    else
        setReading(std::nullopt);
}

std::optional<bool> PortalDoNotDisturb::fromShowBanners(const QVariant &value)
{
    const std::optional<bool> showBanners = asBool(value);
    if (!showBanners)
        return std::nullopt;
    // The setting has the opposite sense: banners shown means Do Not Disturb is off.
    return !*showBanners;
}

void PortalDoNotDisturb::read()
{
    // Kept by value for the lambda, which compares it with the holder at the time of the answer.
    const QString holder = m_portal->ownHolder();
    auto *watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(DesktopPortal::readCall(notificationsNamespace, showBannersKey, holder),
                        DesktopPortal::callTimeoutMs),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, holder](QDBusPendingCallWatcher *finished) {
        // Scheduled before the early return so that both ways out free the watcher. Deletion waits
        // for the event loop, so the reply can still be taken from it below.
        finished->deleteLater();
        // The name changed hands meanwhile: the new holder's verdict decides.
        if (m_portal->ownHolder() != holder)
            return;
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        // A portal without GNOME's settings answers with an error: unknown.
        setReading(reply.isValid() ? fromShowBanners(QVariant::fromValue(reply.value())) : std::nullopt);
    });
}

void PortalDoNotDisturb::settingChanged(const QDBusMessage &message)
{
    if (!m_portal->fromOwnHolder(message))
        return;
    const QList<QVariant> arguments = message.arguments();
    // The size is tested first because the new value is the third argument. The signal carries
    // that value itself, so no new read is needed.
    if (arguments.size() == 3 && arguments.at(0).toString() == notificationsNamespace
        && arguments.at(1).toString() == showBannersKey)
        setReading(fromShowBanners(arguments.at(2)));
}

InhibitedDoNotDisturb::InhibitedDoNotDisturb(QDBusConnection bus, QObject *parent)
    : DoNotDisturbReader(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected()) {
        setReading(std::nullopt);
        return;
    }
    m_bus.connect(QString(), notificationsPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QDBusMessage)));
    m_server = new BusNameHolder::Follower(m_bus, notificationsService, this, [this] { holderChanged(); });
}

void InhibitedDoNotDisturb::holderChanged()
{
    // Counted even when no read follows: otherwise a late answer from the old holder could
    // overwrite the unknown set below.
    ++m_generation;
    if (m_server->verdict().isOwn())
        read();
    else
        setReading(std::nullopt);
}

void InhibitedDoNotDisturb::read()
{
    // Addressed to the judged holder instead of the service name, so the question cannot end up
    // with a successor that has not been judged.
    QDBusMessage call = QDBusMessage::createMethodCall(m_server->ownHolder(), notificationsPath, propertiesInterface,
                                                       QStringLiteral("Get"));
    call << notificationsInterface << inhibitedProperty;
    // Asking must not start a notification server that is not running.
    call.setAutoStartService(false);
    // Each read takes its own number. If this one is 5 and a signal raises the counter to 6, the
    // answer to 5 is dropped; a second read outdates the first in the same way.
    const quint64 generation = ++m_generation;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, DesktopPortal::callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        // A signal or a new holder that came meanwhile is newer than this answer.
        if (generation != m_generation)
            return;
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        // Servers other than KDE's have no such property: unknown.
        setReading(reply.isValid() ? asBool(QVariant::fromValue(reply.value())) : std::nullopt);
    });
}

void InhibitedDoNotDisturb::propertiesChanged(const QDBusMessage &message)
{
    if (!m_server->fromOwnHolder(message))
        return;
    const QList<QVariant> arguments = message.arguments();
    // The signal covers any interface on this object path, so changes to others are ignored.
    if (arguments.size() < 2 || arguments.at(0).toString() != notificationsInterface)
        return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    if (changed.contains(inhibitedProperty)) {
        // Raised before storing, so that a read still under way cannot replace this newer value.
        ++m_generation;
        setReading(asBool(changed.value(inhibitedProperty)));
    } else if (arguments.size() > 2 && qdbus_cast<QStringList>(arguments.at(2)).contains(inhibitedProperty)) {
        // Here the property is only listed as invalidated, without its new value, so it has to be
        // asked for.
        read();
    }
}

DesktopDoNotDisturb::DesktopDoNotDisturb(std::vector<std::unique_ptr<DoNotDisturbSource>> sources, QObject *parent)
    : DoNotDisturbSource(parent)
    , m_sources(std::move(sources))
{
    for (const auto &source : m_sources) {
        connect(source.get(), &DoNotDisturbSource::changed, this, [this] {
            const std::optional<bool> on = isOn();
            const bool settled = isSettled();
            // Either half may change alone. If the portal has said off and the server then settles
            // as unknown, the result stays off but settled turns true, and that is signalled.
            if (on == m_lastOn && settled == m_lastSettled)
                return;
            m_lastOn = on;
            m_lastSettled = settled;
            Q_EMIT changed();
        });
    }
    // The starting values are taken from the sources, not assumed, because a source may have
    // settled in its own constructor.
    m_lastOn = isOn();
    m_lastSettled = isSettled();
}

std::unique_ptr<DesktopDoNotDisturb> DesktopDoNotDisturb::system(const QDBusConnection &sessionBus)
{
    std::vector<std::unique_ptr<DoNotDisturbSource>> sources;
    sources.push_back(std::make_unique<PortalDoNotDisturb>(sessionBus));
    sources.push_back(std::make_unique<InhibitedDoNotDisturb>(sessionBus));
    return std::make_unique<DesktopDoNotDisturb>(std::move(sources));
}

std::optional<bool> DesktopDoNotDisturb::isOn() const
{
    std::optional<bool> on;
    for (const auto &source : m_sources) {
        if (const std::optional<bool> reading = source->isOn()) {
            if (*reading)
                return true;
            // An "off" is only remembered, since a later source may still say on: off and on give
            // on, off and unknown give off, and unknown alone gives none.
            on = false;
        }
    }
    return on;
}

bool DesktopDoNotDisturb::isSettled() const
{
    // With no sources this is true at once, while isOn() stays unknown.
    return std::all_of(m_sources.cbegin(), m_sources.cend(), [](const auto &source) { return source->isSettled(); });
}

} // namespace Orlicat
