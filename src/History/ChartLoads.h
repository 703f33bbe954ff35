#pragma once

#include <QObject>

#include <optional>

namespace Orlicat {

class Clock;

// Counts first chart loads in flight, so that a chart keeps its previous
// picture for up to a second while a new range loads instead of flashing empty.
// Main thread only.
class ChartLoads final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision WRITE setRevision NOTIFY revisionChanged)

public:
    // How long a burst of first loads holds the charts, and when they look again.
    static constexpr int holdMilliseconds = 1000;
    static constexpr int recheckMilliseconds = 1020;

    explicit ChartLoads(const Clock &clock, QObject *parent = nullptr);

    void begin();
    void end();

    qint64 revision() const { return m_revision; }
    void setRevision(qint64 revision);

    // First loads are in flight and the hold has not run out.
    bool isHolding() const;

Q_SIGNALS:
    void revisionChanged();

private:
    const Clock &m_clock;
    qint64 m_revision = 0;
    qint64 m_pending = 0;
    std::optional<double> m_holdUntil; // monotonic seconds: a clock set back must not stretch the hold
};

} // namespace Orlicat
