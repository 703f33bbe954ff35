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

    // Sets the wall clock alone, as a user or time sync would.
    void set(const QDateTime &now) { m_now = now; }
    // Moves the wall clock alone by `seconds` (negative: back).
    void jump(double seconds) { m_now = m_now.addMSecs(qint64(seconds * 1000.0)); }
    // Lets time pass: both clocks move on.
    void advance(double seconds)
    {
        m_now = m_now.addMSecs(qint64(seconds * 1000.0));
        m_monotonic += seconds;
    }
    // Lets time pass until the wall clock reads `date`.
    void advanceTo(const QDateTime &date) { advance(double(m_now.msecsTo(date)) / 1000.0); }

private:
    QDateTime m_now;
    double m_monotonic = 1000.0;
};

} // namespace Orlicat
