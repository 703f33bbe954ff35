/*
 * Polls the signal level and name of the Wi-Fi link in use. refresh() decides whether a read is
 * due and hands it to the source; the answer comes back to apply(), which stores it and tells the
 * link whether the radio is off. At most one read is under way at a time. forget() raises m_epoch,
 * by which apply() knows an answer asked for before the link changed.
 */
#include "Monitors/Network/WiFiSignalMeter.h"

#include "Core/Clock.h"
#include "Monitors/Network/NetworkLink.h"
#include "Monitors/Network/WiFiSignalSource.h"

#include <QPointer>

namespace Orlicat {

WiFiSignalMeter::WiFiSignalMeter(const Clock &clock, NetworkLink &link, std::shared_ptr<WiFiBackend> backend,
                                 QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_link(link)
    , m_source(std::make_unique<WiFiSignalSource>(std::move(backend), clock))
{
    QPointer<WiFiSignalMeter> self(this);
    m_source->onAnnouncement = [self] {
        // The source has already stored the announced level and fills it into a read that gives
        // none, so a new read helps only while no level is known.
        if (!self || self->m_rssi)
            return;
        self->m_lastRead.reset();
        self->refresh();
    };
}

WiFiSignalMeter::~WiFiSignalMeter() = default;

void WiFiSignalMeter::setReadsName(bool on)
{
    if (m_readsName == on)
        return;
    m_readsName = on;
    if (!on) {
        m_name.reset();
    } else {
        m_lastRead.reset();
        refresh();
    }
}

void WiFiSignalMeter::followInterface()
{
    // setMonitoring() drops the levels only when it switches, so a move from one Wi-Fi link to
    // another needs this call.
    m_source->clearAnnouncements();
    m_source->setMonitoring(m_link.wifiInterface().has_value());
    forget();
}

void WiFiSignalMeter::refresh()
{
    const std::optional<QString> interface = m_link.wifiInterface();
    // Connected by other means: no read. Without any connection the read goes ahead, to learn
    // whether the radio is off.
    if (m_link.isConnected() && !interface)
        return;
    if (m_readInFlight)
        return;
    const double uptime = m_clock.monotonicSeconds();
    // Half a second of slack for callers that come slightly early: with an interval of 10, a read
    // is due after 9.5 seconds.
    if (m_lastRead && uptime - *m_lastRead < m_interval - 0.5)
        return;
    // No Wi-Fi hardware: nothing to read until a link appears, or now and then.
    if (!interface && m_absentAt && uptime >= *m_absentAt && uptime - *m_absentAt < absentWiFiRecheckSeconds)
        return;
    m_lastRead = uptime;
    m_readInFlight = true;
    const int epoch = m_epoch;
    const bool readsName = m_readsName;
    QPointer<WiFiSignalMeter> self(this);
    m_source->read(interface, readsName, [self, epoch, interface, readsName](std::optional<WiFiReading> reading) {
        if (self)
            self->apply(reading, epoch, interface, readsName);
    });
}

void WiFiSignalMeter::apply(const std::optional<WiFiReading> &reading, int epoch,
                            const std::optional<QString> &interface, bool readsName)
{
    m_readInFlight = false;
    // The answer belongs to the former link. While it was under way refresh() turned every call
    // away, so the new link's read is asked for here; m_readInFlight must be cleared first.
    if (epoch != m_epoch) {
        refresh();
        return;
    }
    if (!interface && !reading)
        m_absentAt = m_clock.monotonicSeconds();
    else
        m_absentAt.reset();
    const bool isConnected = m_link.isConnected();
    const std::optional<int> rssi = isConnected && interface && reading ? reading->rssi : std::optional<int>();
    m_rssi = rssi;

    // The name must be wanted both when asked for and now, or a read under way would bring it back
    // after setReadsName(false).
    m_name = m_readsName && readsName && isConnected && interface && reading ? reading->ssid
                                                                             : std::optional<QString>();

    if (rssi) {
        const QDateTime now = m_clock.now();
        m_signalHistory.append(*rssi, now);
        m_measuredAt = now;
    }

    m_link.setWiFiOff(!isConnected && reading && !reading->isPoweredOn);
}

void WiFiSignalMeter::forget()
{
    // m_readInFlight stays as it is: a read under way still ends in apply(), which clears it.
    ++m_epoch;
    m_rssi.reset();
    m_name.reset();
    m_signalHistory = TimeSeries(TimeSeries::monitorCapacity);
    m_measuredAt.reset();
    m_lastRead.reset();
}

} // namespace Orlicat
