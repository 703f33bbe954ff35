#include "App/AppResponsiveness.h"

#include "Platform/Display/WindowPinger.h"
#include "Platform/Proc/ProcReader.h"

#include <QCoreApplication>
#include <QTimer>

namespace Orlicat {

AppResponsiveness::AppResponsiveness(std::shared_ptr<WindowPinger> pinger, SysRoot root,
                                     std::chrono::milliseconds every, QObject *parent)
    : QObject(parent)
    , m_pinger(std::move(pinger))
    , m_root(std::move(root))
    , m_interval(every)
    , m_queue(QStringLiteral("me.orlicat.responsiveness"))
{
}

AppResponsiveness::~AppResponsiveness()
{
    // A pass in flight owns what it touches and ends within its timeout:
    // it is left behind, and the quit's end waits for it within its deadline.
    m_queue.abandon();
}

void AppResponsiveness::setEnabled(bool enabled)
{
    if (enabled == !m_timer.isNull())
        return;
    if (enabled) {
        m_timer = new QTimer(this);
        m_timer->setInterval(m_interval);
        // A tenth of the interval is tolerated.
        m_timer->setTimerType(Qt::CoarseTimer);
        connect(m_timer, &QTimer::timeout, this, &AppResponsiveness::probe);
        m_timer->start();
        probe();
        return;
    }
    delete m_timer;
    m_tracker.failures.clear();
    publish({});
}

void AppResponsiveness::probe()
{
    // The previous pass has not come back: skip this tick.
    if (m_isProbing)
        return;
    m_isProbing = true;
    const qint32 own = qint32(QCoreApplication::applicationPid());
    m_queue.async(
        this, m_pinger,
        [](auto &pinger, const auto &root, qint32 own) -> Results {
            const std::optional<QHash<qint32, bool>> answers = pinger.ping(own, answerTimeout);
            if (!answers)
                return std::nullopt;
            // The start time tells a pid's process apart from a later one with the same pid.
            ProcReader reader(root);
            QHash<ProcessKey, bool> results;
            for (auto it = answers->cbegin(); it != answers->cend(); ++it) {
                if (const std::optional<ProcStat> stat = reader.stat(it.key()))
                    results.insert(ProcessKey{it.key(), stat->startTime}, it.value());
            }
            return results;
        },
        [this](const Results &results) { passEnded(results); }, m_root, own);
}

void AppResponsiveness::passEnded(const Results &results)
{
    m_isProbing = false;
    m_isAvailable = results.has_value();
    // Switched off meanwhile: the late answers are dropped.
    if (!m_timer)
        return;
    if (!results) {
        m_tracker.failures.clear();
        publish({});
        return;
    }
    publish(m_tracker.record(*results));
}

void AppResponsiveness::publish(const QSet<ProcessKey> &set)
{
    if (set == m_unresponsive)
        return;
    m_unresponsive = set;
    if (onChange)
        onChange(set);
}

} // namespace Orlicat
