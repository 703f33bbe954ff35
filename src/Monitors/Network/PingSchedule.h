#pragma once

#include <QObject>

#include <functional>

class QTimer;

namespace Orlicat {

class NetworkLink;

// Sends a round of pings every interval, pausing on a metered link when the
// settings say so. Lives on the main thread.
class PingSchedule final : public QObject
{
    Q_OBJECT

public:
    // `sendRound` starts one automatic round.
    PingSchedule(const NetworkLink &link, std::function<void()> sendRound, QObject *parent = nullptr);

    double configuredInterval() const { return m_configuredInterval; }
    void setConfiguredInterval(double seconds) { m_configuredInterval = seconds; }
    bool pausesOnMetered() const { return m_pausesOnMetered; }
    void setPausesOnMetered(bool on);
    // 0 while pings pause on a metered link.
    double interval() const;
    // Follows a changed interval; `restart` starts the timer afresh even when it did not change.
    void schedule(bool restart);
    void stop();
    bool hasTimer() const { return m_timer != nullptr; }
    double scheduledInterval() const { return m_scheduledInterval; }

Q_SIGNALS:
    void pausesOnMeteredChanged();

private:
    const NetworkLink &m_link;
    std::function<void()> m_sendRound;
    QTimer *m_timer = nullptr;
    double m_scheduledInterval = 0;
    double m_configuredInterval = 0;
    bool m_pausesOnMetered = true;
};

} // namespace Orlicat
