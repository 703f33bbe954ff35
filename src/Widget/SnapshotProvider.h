#pragma once

#include "Shared/WidgetSnapshot.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

namespace Orlicat {

// One moment of the widget: the views take `date` as "now".
struct SnapshotEntry
{
    QDateTime date;
    // The decoded file; none when there is no usable file.
    std::optional<WidgetSnapshot> snapshot;

    bool operator==(const SnapshotEntry &) const = default;
};

// Entries to show one after another; when the last one's date has passed a
// new timeline is asked for.
struct SnapshotTimeline
{
    enum class Policy { atEnd };

    QList<SnapshotEntry> entries;
    Policy policy = Policy::atEnd;
};

// Turns the published snapshot file into entries. Keeps nothing between calls:
// every timeline reads the file again.
class SnapshotProvider
{
public:
    using Reader = std::function<std::optional<WidgetSnapshot>()>;

    static constexpr int entryCount = 5;
    static constexpr qint64 entrySpacingSeconds = 300;

    explicit SnapshotProvider(Reader reader = &SnapshotProvider::read);

    // Reads nothing: the no-data form.
    SnapshotEntry placeholder(const QDateTime &now) const;
    // What the file says now.
    SnapshotEntry snapshot(const QDateTime &now) const;
    // Five entries 300 s apart from `now`, sharing one read of the file.
    SnapshotTimeline timeline(const QDateTime &now) const;

    // The snapshot in the shared folder; none for no folder, no file, an
    // unreadable or undecodable file or a newer version. Never logs.
    static std::optional<WidgetSnapshot> read();

private:
    Reader m_reader;
};

} // namespace Orlicat
