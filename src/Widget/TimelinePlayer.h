#pragma once

#include "Widget/SnapshotProvider.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace Orlicat {

// Shows a timeline's entries at their dates and asks for a new timeline when
// the last date has passed, or at once when the application asks for a reload.
class TimelinePlayer final : public QObject
{
    Q_OBJECT

public:
    using Now = std::function<QDateTime()>;

    TimelinePlayer(SnapshotProvider provider, Now now, QObject *parent = nullptr);

    // The entry shown now: the placeholder until the first reload.
    const SnapshotEntry &current() const { return m_current; }
    // When the next entry (or the next timeline) is due; invalid while stopped.
    QDateTime nextChange() const { return m_nextChange; }

    // Reads a new timeline and shows its first entry.
    void reload();
    // Shows the entry due now, or reads a new timeline when the last date has
    // passed; the timer calls it at `nextChange`.
    void advance();

Q_SIGNALS:
    void entryChanged();

private:
    void show(qsizetype index);

    SnapshotProvider m_provider;
    Now m_now;
    SnapshotTimeline m_timeline;
    qsizetype m_index = 0;
    SnapshotEntry m_current;
    QDateTime m_nextChange;
    QTimer m_timer;
};

} // namespace Orlicat
