/*
 * Wraps what the reader returns in dated entries, either one for now or a series for the coming
 * minutes.
 */
#include "Widget/SnapshotProvider.h"

#include "Shared/SharedContainer.h"

namespace Orlicat {

SnapshotProvider::SnapshotProvider(Reader reader)
    : m_reader(std::move(reader))
{
}

SnapshotEntry SnapshotProvider::placeholder(const QDateTime &now) const
{
    return {now, std::nullopt};
}

SnapshotEntry SnapshotProvider::snapshot(const QDateTime &now) const
{
    return {now, m_reader()};
}

SnapshotTimeline SnapshotProvider::timeline(const QDateTime &now) const
{
    // One read for all five: each entry's own date moves the freshness text on.
    const std::optional<WidgetSnapshot> snapshot = m_reader();
    SnapshotTimeline timeline;
    // From 12:00 the entries are dated 12:00, 12:05, 12:10, 12:15 and 12:20.
    for (int i = 0; i < entryCount; ++i)
        timeline.entries.append({now.addSecs(entrySpacingSeconds * i), snapshot});
    return timeline;
}

std::optional<WidgetSnapshot> SnapshotProvider::read()
{
    // An empty directory name stops here, so no read is tried without a folder.
    const QString directory = SharedContainer::directory();
    if (directory.isEmpty())
        return std::nullopt;
    return WidgetSnapshot::read(directory);
}

} // namespace Orlicat
