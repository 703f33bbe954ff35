#include "Alerts/LinkDrops.h"

namespace Orlicat {

namespace {

bool calmSince(const std::optional<QDateTime> &since, const QDateTime &now)
{
    // A clock set back counts as calm: the drops before it cannot be placed.
    if (!since)
        return true;
    const qint64 up = since->msecsTo(now);
    return up < 0 || double(up) >= LinkDrops::calmSeconds * 1000;
}

} // namespace

void LinkDrops::follow(bool down, const QDateTime &now)
{
    if (down && !m_down) {
        if (calmSince(m_upSince, now))
            m_count = 0;
        if (m_count == 0)
            m_firstDropAt = now;
        ++m_count;
        m_upSince.reset();
    } else if (!down && m_down) {
        m_upSince = now;
    } else if (!down && m_count > 0 && calmSince(m_upSince, now)) {
        m_count = 0;
    }
    m_down = down;
}

} // namespace Orlicat
