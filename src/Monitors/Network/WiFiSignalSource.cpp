/*
 * Runs the backend's Wi-Fi reads on a queue of its own and fills in an announced level when a read
 * gives none. The backend's signals are handled on the thread that emits them, and both handlers
 * only post to the main thread, where the flag and the announced levels are used. A read's result
 * passes through merged() before the caller's completion gets it. Levels are accepted only while
 * monitoring is on and dropped whenever it switches.
 */
#include "Monitors/Network/WiFiSignalSource.h"

#include "Core/Clock.h"

#include <QCoreApplication>
#include <QPointer>

namespace Orlicat {

namespace {
// Seconds for which an announced level may stand in for a missing one: 15 minutes.
constexpr double announcementLifetime = 900;
}

QString phrase(WiFiQuality quality)
{
    QString text;
    switch (quality) {
    case WiFiQuality::strong:
        //: Wi-Fi signal quality, appended to the Internet status
        text = QCoreApplication::translate("WiFiQuality", "strong Wi-Fi");
        break;
    case WiFiQuality::good:
        //: Wi-Fi signal quality, appended to the Internet status
        text = QCoreApplication::translate("WiFiQuality", "good Wi-Fi");
        break;
    case WiFiQuality::weak:
        //: Wi-Fi signal quality, appended to the Internet status
        text = QCoreApplication::translate("WiFiQuality", "weak Wi-Fi");
        break;
    }
    // No-break space and no-break hyphen keep the phrase on one line. They are put in after
    // translation, so translated texts get them too.
    text.replace(QLatin1Char(' '), QChar(0x00A0));
    text.replace(QLatin1Char('-'), QChar(0x2011));
    return text;
}

WiFiSignalSource::WiFiSignalSource(std::shared_ptr<WiFiBackend> backend, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_clock(clock)
    , m_queue(QStringLiteral("me.orlicat.wifi"), SerialQueue::Priority::Utility)
{
    connect(m_backend.get(), &WiFiBackend::linkQualityChanged, this, &WiFiSignalSource::linkQualityDidChange,
            Qt::DirectConnection);
    connect(m_backend.get(), &WiFiBackend::connectionInterrupted, this,
            &WiFiSignalSource::clientConnectionInterrupted, Qt::DirectConnection);
}

WiFiSignalSource::~WiFiSignalSource()
{
    // A read may wait on NetworkManager for seconds; it keeps the backend it
    // uses and is left behind, for the quit's end to wait for within its deadline.
    m_queue.abandon();
}

void WiFiSignalSource::setMonitoring(bool on)
{
    if (on == m_isMonitoring)
        return;
    m_isMonitoring = on;
    m_announced.clear();
    if (on) {
        // After a failed start the flag is off again, so the next setMonitoring(true) tries once
        // more instead of returning early.
        if (!m_backend->startMonitoring())
            m_isMonitoring = false;
    } else {
        m_backend->stopMonitoring();
    }
}

void WiFiSignalSource::read(const std::optional<QString> &interface, bool readsName, Completion completion)
{
    // The backend comes back with the reading: it is let go on the main thread, where it lives.
    using Read = std::pair<std::optional<Reading>, std::shared_ptr<WiFiBackend>>;
    m_queue.async(
        this,
        [](std::shared_ptr<WiFiBackend> backend, const std::optional<QString> &interface, bool readsName) {
            std::optional<Reading> reading = backend->read(interface, readsName);
            return Read(std::move(reading), std::move(backend));
        },
        [this, interface, completion = std::move(completion)](const Read &read) {
            // An announcement's age is measured when the read has ended, not when it was asked
            // for.
            completion(merged(read.first, interface, m_clock.monotonicSeconds()));
        },
        m_backend, interface, readsName);
}

std::optional<WiFiSignalSource::Reading> WiFiSignalSource::merged(const std::optional<Reading> &reading,
                                                                  const std::optional<QString> &interface,
                                                                  double uptime) const
{
    // A level from the read itself wins, and a radio that is off gets none.
    if (!reading || !reading->isPoweredOn || reading->rssi || !interface)
        return reading;
    const auto found = m_announced.constFind(*interface);
    // A level announced at 100 seconds is still used at 1000, but no longer at 1001.
    if (found == m_announced.cend() || uptime - found->uptime > announcementLifetime)
        return reading;
    Reading result = *reading;
    result.rssi = found->rssi;
    return result;
}

void WiFiSignalSource::linkQualityDidChange(const QString &interface, int rssi)
{
    QPointer<WiFiSignalSource> self(this);
    SerialQueue::postToMainThread([self, interface, rssi] {
        // Checked on the main thread, since monitoring may have stopped, or the source gone, after
        // the signal was emitted. Levels of zero or above are ignored.
        if (!self || !self->m_isMonitoring || rssi >= 0)
            return;
        self->m_announced.insert(interface, {rssi, self->m_clock.monotonicSeconds()});
        if (self->onAnnouncement)
            self->onAnnouncement();
    });
}

void WiFiSignalSource::clientConnectionInterrupted()
{
    QPointer<WiFiSignalSource> self(this);
    SerialQueue::postToMainThread([self] {
        if (!self || !self->m_isMonitoring)
            return;
        // With the flag still on, setMonitoring(true) would return at once. Clearing it first
        // makes the backend start again and drops the levels announced before the interruption.
        self->m_isMonitoring = false;
        self->setMonitoring(true);
    });
}

} // namespace Orlicat
