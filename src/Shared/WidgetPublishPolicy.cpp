/*
 * Keeps the last signature, write time and reload time and weighs each new call against them.
 * decide() records its answer before the write is carried out, so the caller must take
 * lastReload() beforehand and report a failure through writeFailed(), or a lost write counts as
 * done.
 */
#include "Shared/WidgetPublishPolicy.h"

namespace Orlicat {

namespace {

// At least `seconds` after `since`, or before it (the clock was set back).
bool elapsedOrSetBack(const QDateTime &since, const QDateTime &now, qint64 seconds)
{
    return now < since || since.msecsTo(now) >= seconds * 1000;
}

} // namespace

WidgetPublishPolicy::Decision WidgetPublishPolicy::decide(const QString &signature, const QDateTime &now, bool force,
                                                          int stillMeasuring)
{
    const bool changed = !m_lastSignature || *m_lastSignature != signature;
    if (changed)
        m_reloadPending = true;
    const bool firstReadings = stillMeasuring < m_measuringAtReload;
    const bool reloadDue =
        !m_lastReload || firstReadings || elapsedOrSetBack(*m_lastReload, now, minimumReloadInterval);

    Decision decision;
    // A change 60 seconds after a reload stays pending until 300, even if the content has changed
    // back by then.
    decision.reload = force || (m_reloadPending && reloadDue);
    decision.write = decision.reload || !m_lastWrite || elapsedOrSetBack(*m_lastWrite, now, heartbeat);

    m_lastSignature = signature;
    if (decision.write)
        m_lastWrite = now;
    if (decision.reload) {
        m_lastReload = now;
        m_measuringAtReload = stillMeasuring;
        m_reloadPending = false;
    }
    return decision;
}

void WidgetPublishPolicy::writeFailed(const QDateTime &decidedAt, const Decision &failed,
                                      const std::optional<QDateTime> &previousReload)
{
    // Write and reload are matched separately by time: a later write alone still lets the failed
    // reload be undone.
    if (failed.write && m_lastWrite == decidedAt)
        m_lastWrite.reset();
    if (failed.reload && m_lastReload == decidedAt) {
        m_lastReload = previousReload;
        m_reloadPending = true;
    }
}

} // namespace Orlicat
