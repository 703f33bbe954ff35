#pragma once

#include "App/Seams/ResponsivenessSeam.h"
#include "Core/AbandonableQueue.h"
#include "Monitors/Processes/ResponsivenessTracker.h"
#include "Platform/SysRoot.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class QTimer;

namespace Orlicat {

class WindowPinger;

// While enabled, asks every application with a window whether it still
// answers, every 10 s, and publishes those that failed twice in a row. The
// asking runs on its own queue; the main thread never waits for it.
class AppResponsiveness final : public QObject, public AbstractResponsivenessProbe
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds interval{10'000};
    static constexpr std::chrono::milliseconds answerTimeout{500};

    // Tests pass a shorter `every`.
    explicit AppResponsiveness(std::shared_ptr<WindowPinger> pinger, SysRoot root = {},
                               std::chrono::milliseconds every = interval, QObject *parent = nullptr);
    ~AppResponsiveness() override;

    void setEnabled(bool enabled) override;

    // False once a pass found that the display offers no way to ask
    // (a Wayland session without XWayland); then nothing is ever reported.
    bool isAvailable() const { return m_isAvailable; }
    QSet<ProcessKey> unresponsive() const { return m_unresponsive; }

private:
    // The pids that answered or not, with their start times; none: cannot ask.
    using Results = std::optional<QHash<ProcessKey, bool>>;

    void probe();
    void passEnded(const Results &results);
    void publish(const QSet<ProcessKey> &set);

    std::shared_ptr<WindowPinger> m_pinger;
    SysRoot m_root;
    std::chrono::milliseconds m_interval;
    AbandonableQueue m_queue;
    QPointer<QTimer> m_timer;
    bool m_isProbing = false;
    bool m_isAvailable = true;
    ResponsivenessTracker m_tracker;
    QSet<ProcessKey> m_unresponsive;
};

} // namespace Orlicat
