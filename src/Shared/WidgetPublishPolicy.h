#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace Orlicat {

// Decides at every heartbeat whether the snapshot is written and whether the
// widget is told to reload: reloads on a content change at most once per
// interval unless forced, and writes with each reload or when the last write
// has grown old. The widget reads the file when told to reload (or when its
// own timeline ends), so a change is written when it can be announced: a
// write in between would never be seen.
class WidgetPublishPolicy
{
public:
    static constexpr qint64 heartbeat = 300;
    static constexpr qint64 minimumReloadInterval = 300;

    struct Decision
    {
        bool write = false;
        bool reload = false;

        bool operator==(const Decision &) const = default;
    };

    // `force`: the application is quitting. `stillMeasuring`: the pillars
    // without a first reading yet; fewer than at the last reload is news the
    // widget gets at once (it shows "Measuring…" until then).
    Decision decide(const QString &signature, const QDateTime &now, bool force, int stillMeasuring = 0);

    // The write decided at `decidedAt` failed: the next decision writes again,
    // and a reload it carried is pending again with the reload time before it
    // (`previousReload`). Nothing is undone when a later decision has already
    // taken its place.
    void writeFailed(const QDateTime &decidedAt, const Decision &failed,
                     const std::optional<QDateTime> &previousReload);

    std::optional<QDateTime> lastWrite() const { return m_lastWrite; }
    std::optional<QDateTime> lastReload() const { return m_lastReload; }
    bool reloadPending() const { return m_reloadPending; }

private:
    std::optional<QString> m_lastSignature;
    std::optional<QDateTime> m_lastWrite;
    std::optional<QDateTime> m_lastReload;
    int m_measuringAtReload = 0;
    bool m_reloadPending = false;
};

} // namespace Orlicat
