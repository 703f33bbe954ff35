#pragma once

#include "Core/AbandonableQueue.h"
#include "Readings/WiFiQuality.h"
#include "Platform/Network/WiFiBackend.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;

// Reads the Wi-Fi interface's power, signal and name on its own queue, and
// remembers the signal levels announced while monitoring, for when a direct
// read gives none.
class WiFiSignalSource final : public QObject
{
    Q_OBJECT

public:
    using Reading = WiFiReading;
    using Completion = std::function<void(std::optional<Reading>)>;

    // A signal level announced for one interface.
    struct Announcement
    {
        int rssi = 0;
        double uptime = 0; // the clock's monotonic seconds when announced
    };

    WiFiSignalSource(std::shared_ptr<WiFiBackend> backend, const Clock &clock, QObject *parent = nullptr);
    ~WiFiSignalSource() override;

    bool isMonitoring() const { return m_isMonitoring; }
    void setMonitoring(bool on);

    // Returns at once; `completion` runs later on the main thread, unless the source is gone by then.
    void read(const std::optional<QString> &interface, bool readsName, Completion completion);
    // Drops reads not yet started; the running one is left to end by itself.
    void abandon() { m_queue.abandon(); }

    const QHash<QString, Announcement> &announced() const { return m_announced; }
    void clearAnnouncements() { m_announced.clear(); }

    // Called on the main thread after each accepted announcement.
    std::function<void()> onAnnouncement;

    // The backend's reports; may arrive on any thread.
    void linkQualityDidChange(const QString &interface, int rssi);
    void clientConnectionInterrupted();

private:
    std::optional<Reading> merged(const std::optional<Reading> &reading, const std::optional<QString> &interface,
                                  double uptime) const;

    std::shared_ptr<WiFiBackend> m_backend;
    const Clock &m_clock;
    QHash<QString, Announcement> m_announced;
    bool m_isMonitoring = false;
    AbandonableQueue m_queue;
};

} // namespace Orlicat
