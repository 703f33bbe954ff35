#include "Core/TimeSeries.h"

#include "Core/Clock.h"

#include <algorithm>

namespace Orlicat {

TimeSeries::TimeSeries(int capacity)
    : m_capacity(std::max(1, capacity))
{
}

void TimeSeries::append(double value, const QDateTime &date)
{
    m_samples.append(Sample{m_nextID, date, value});
    ++m_nextID;
    if (m_samples.size() > m_capacity)
        m_samples.remove(0, m_samples.size() - m_capacity);
}

QList<Sample> TimeSeries::window(double seconds, int maxPoints, const QDateTime &now) const
{
    const QDateTime cutoff = now.addMSecs(qint64(-seconds * 1000.0));
    QList<Sample> kept;
    // Dates are not assumed to be in order: scan everything. Samples dated
    // after now were taken before the wall clock was set back; shown first,
    // they would stand before every newer point of the chart.
    for (const Sample &sample : m_samples) {
        if (sample.date >= cutoff && sample.date <= now)
            kept.append(sample);
    }
    maxPoints = std::max(1, maxPoints);
    const qsizetype n = kept.size();
    if (maxPoints >= n)
        return kept;

    const qsizetype group = (n + maxPoints - 1) / maxPoints;
    QList<Sample> averaged;
    averaged.reserve((n + group - 1) / group);
    for (qsizetype start = 0; start < n; start += group) {
        const qsizetype end = std::min(n, start + group);
        double sum = 0;
        for (qsizetype i = start; i < end; ++i)
            sum += kept[i].value;
        averaged.append(Sample{kept[start].id, kept[start].date, sum / double(end - start)});
    }
    return averaged;
}

QList<Sample> TimeSeries::window(double seconds, int maxPoints) const
{
    return window(seconds, maxPoints, Clock::system().now());
}

std::optional<double> TimeSeries::lastInterval() const
{
    const qsizetype n = m_samples.size();
    if (n < 2)
        return std::nullopt;
    return double(m_samples[n - 2].date.msecsTo(m_samples[n - 1].date)) / 1000.0;
}

std::optional<double> TimeSeries::lastValue() const
{
    if (m_samples.isEmpty())
        return std::nullopt;
    return m_samples.last().value;
}

} // namespace Orlicat
