#pragma once

#include <QDateTime>
#include <QList>

#include <optional>

namespace Orlicat {

// One dated reading; `id` is unique and increasing within its series.
struct Sample
{
    int id = 0;
    QDateTime date;
    double value = 0;

    bool operator==(const Sample &) const = default;
};

// A bounded history of one reading, oldest first. A value type: owners keep it
// in an observable property and replace it on every append.
class TimeSeries
{
public:
    static constexpr int monitorCapacity = 3600;
    static constexpr int traceCapacity = 180;

    explicit TimeSeries(int capacity = monitorCapacity);

    void append(double value, const QDateTime &date);

    // The samples of the last `seconds` before `now`, averaged down in equal
    // groups so that at most `maxPoints` (≥ 1) remain.
    QList<Sample> window(double seconds, int maxPoints, const QDateTime &now) const;
    QList<Sample> window(double seconds, int maxPoints) const; // now from the system clock

    // Seconds between the last two samples; none with fewer than two.
    std::optional<double> lastInterval() const;

    const QList<Sample> &samples() const { return m_samples; }
    int nextID() const { return m_nextID; }
    int capacity() const { return m_capacity; }
    bool isEmpty() const { return m_samples.isEmpty(); }
    std::optional<double> lastValue() const;

    bool operator==(const TimeSeries &) const = default;

private:
    QList<Sample> m_samples;
    int m_nextID = 0;
    int m_capacity = monitorCapacity;
};

} // namespace Orlicat
