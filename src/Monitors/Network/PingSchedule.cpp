/*
 * Keeps one timer for the automatic rounds and replaces it when the effective interval changes.
 * The metered pause counts as an interval of 0, so pausing and switching off take the same path
 * through schedule().
 */
#include "Monitors/Network/PingSchedule.h"

#include "Core/Observable.h"
#include "Monitors/Network/ArmTimer.h"
#include "Monitors/Network/NetworkLink.h"

namespace Orlicat {

PingSchedule::PingSchedule(const NetworkLink &link, std::function<void()> sendRound, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_sendRound(std::move(sendRound))
{
}

double PingSchedule::interval() const
{
    return m_link.meteredKind() && m_pausesOnMetered ? 0 : m_configuredInterval;
}

void PingSchedule::setPausesOnMetered(bool on)
{
    if (assignIfChanged(m_pausesOnMetered, on, [&] { Q_EMIT pausesOnMeteredChanged(); }))
        schedule(false);
}

void PingSchedule::schedule(bool restart)
{
    const double seconds = interval();
    if (!restart && seconds == m_scheduledInterval)
        return;
    m_scheduledInterval = seconds;
    delete m_timer;
    m_timer = nullptr;
    if (seconds <= 0)
        return;
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { m_sendRound(); });
    armTimer(m_timer, seconds);
    m_sendRound();
}

void PingSchedule::stop()
{
    delete m_timer;
    m_timer = nullptr;
    // Zeroed so that a later schedule(false) finds a positive interval changed and arms a timer
    // again.
    m_scheduledInterval = 0;
}

} // namespace Orlicat
