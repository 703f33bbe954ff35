#pragma once

#include "Core/TimeSeries.h"
#include "Platform/Network/WiFiBackend.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class NetworkLink;
class WiFiSignalSource;

// Keeps the signal level and network name of the Wi-Fi link in use, and tells
// the link when the radio is off. Lives on the main thread; the source reads
// on its own queue.
class WiFiSignalMeter final : public QObject
{
    Q_OBJECT

public:
    WiFiSignalMeter(const Clock &clock, NetworkLink &link, std::shared_ptr<WiFiBackend> backend,
                    QObject *parent = nullptr);
    ~WiFiSignalMeter() override;

    std::optional<int> rssi() const { return m_rssi; }
    const TimeSeries &signalHistory() const { return m_signalHistory; }
    std::optional<QDateTime> measuredAt() const { return m_measuredAt; }
    std::optional<QString> name() const { return m_name; }
    void setReadsName(bool on);
    double interval() const { return m_interval; }
    void setInterval(double seconds) { m_interval = seconds; }
    // How long a machine found without any Wi-Fi interface goes unread
    // (unless the path changes, as when a link appears).
    static constexpr double absentWiFiRecheckSeconds = 60;
    WiFiSignalSource &source() const { return *m_source; }
    // A reading is under way.
    bool isReading() const { return m_readInFlight; }

    // Reads the signal unless it was read less than an interval ago.
    void refresh();
    // The path changed: a Wi-Fi interface may have come.
    void pathChanged() { m_absentAt.reset(); }
    // Another Wi-Fi link, or none: the old link's signal and announcements are forgotten.
    void followInterface();

private:
    void forget();
    void apply(const std::optional<WiFiReading> &reading, int epoch, const std::optional<QString> &interface,
               bool readsName);

    const Clock &m_clock;
    NetworkLink &m_link;
    std::unique_ptr<WiFiSignalSource> m_source;
    std::optional<int> m_rssi;
    TimeSeries m_signalHistory{TimeSeries::monitorCapacity};
    std::optional<QDateTime> m_measuredAt;
    std::optional<QString> m_name;
    bool m_readsName = false;
    double m_interval = 10;
    bool m_readInFlight = false;
    std::optional<double> m_lastRead; // monotonic seconds
    std::optional<double> m_absentAt; // monotonic seconds of a read that found no Wi-Fi interface
    int m_epoch = 0;
};

} // namespace Orlicat
