#include "Monitors/Network/RoundLog.h"

namespace Orlicat {
namespace {

// How long after the link went down the timer's rounds still count as lost.
constexpr qint64 offlineRoundsMilliseconds = 600'000;
constexpr int roundLogLimit = 64;

} // namespace

void RoundLog::log(bool answered)
{
    m_rounds.append({++m_count, answered});
    while (m_rounds.size() > roundLogLimit)
        m_rounds.removeFirst();
}

void RoundLog::followPath(bool wasConnected, bool isConnected, bool measured, const QDateTime &now)
{
    if (wasConnected && !isConnected && measured)
        m_disconnectedAt = now;
    else if (isConnected)
        m_disconnectedAt.reset();
}

void RoundLog::logOfflineRound(const QDateTime &now)
{
    // A computer long away from any network is not losing rounds.
    if (!m_disconnectedAt || m_disconnectedAt->msecsTo(now) < 0
        || m_disconnectedAt->msecsTo(now) > offlineRoundsMilliseconds)
        return;
    log(false);
}

} // namespace Orlicat
