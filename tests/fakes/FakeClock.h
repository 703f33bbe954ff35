#pragma once

#include "Core/Clock.h"

namespace Orlicat {

// A clock that tests set and advance by hand.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC))
        : m_now(std::move(start))
    {
    }

    QDateTime now() const override { return m_now; }
    double monotonicSeconds() const override { return m_monotonic; }

    void set(const QDateTime &now) { m_now = now; }
    void advance(double seconds)
    {
        m_now = m_now.addMSecs(qint64(seconds * 1000.0));
        m_monotonic += seconds;
    }

private:
    QDateTime m_now;
    double m_monotonic = 1000.0;
};

} // namespace Orlicat
