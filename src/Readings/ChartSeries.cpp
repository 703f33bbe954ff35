/*
 * Holds one lookup function per measure and runs it anew for each request.
 */
#include "Readings/ChartSeries.h"

namespace Orlicat {

void ChartSeries::keep(Measure measure, Source source)
{
    m_sources[std::size_t(measure)] = std::move(source);
}

const TimeSeries *ChartSeries::of(Measure measure) const
{
    const Source &source = m_sources[std::size_t(measure)];
    return source ? source() : nullptr;
}

const TimeSeries &ChartSeries::at(Measure measure) const
{
    // Static, so the reference returned for an absent series stays valid.
    static const TimeSeries none;
    const TimeSeries *series = of(measure);
    return series ? *series : none;
}

} // namespace Orlicat
