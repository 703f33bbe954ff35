/*
 * Swaps in each beat's readings before signalling, so directly connected slots read the new value.
 */
#include "Readings/ReadingsFeed.h"

#include <utility>

namespace Orlicat {

ReadingsFeed::ReadingsFeed(QObject *parent)
    : QObject(parent)
{
}

void ReadingsFeed::publish(BeatReadings readings)
{
    m_current = std::move(readings);
    Q_EMIT changed();
}

} // namespace Orlicat
