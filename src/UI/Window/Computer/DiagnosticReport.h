#pragma once

#include "Alerts/PillarStatus.h"
#include "Core/AbandonableQueue.h"
#include "History/ProblemEvent.h"
#include "Readings/ProcessRecords.h"
#include "UI/Window/InfoItem.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <cstdint>
#include <functional>

namespace Orlicat {

class AlertEngine;
class EventStore;

// A plain-text snapshot of the computer and of Orlicat's view of it: the
// version, the time, the machine sections, each pillar's status, the heaviest
// processes and the latest problem events. Gathered on the main thread,
// rendered anywhere.
struct DiagnosticReport
{
    QString version;
    QDateTime date;
    QList<InfoSection> machine;
    QList<PillarStatus> statuses;
    QList<ProcessUsage> processes;
    QList<ProblemEvent> events; // the ongoing ones, then finished ones, newest first
    QString homePath;
    QStringList volumeNames; // the internal volume's, then each external volume's
    // The user's and the computer's names (account, full name, host name,
    // serial number, network name): without identifiers each is replaced
    // wherever it stands as a word of its own, inside other names too.
    QStringList identifyingNames;
    QTimeZone zone = QTimeZone::systemTimeZone();

    // The report as text; without identifiers the machine block leaves them
    // out or redacts them, disk lines lose volume names, and every line loses
    // the identifiers inside names (withoutIdentifiers).
    QString text(bool redactIdentifiers) const;

    // One event: "<start> · <pillar> · <level> · <duration> · <title> (<culprit>)".
    QString line(const ProblemEvent &event) const;
    // `text` with every volume name replaced by the word for a disk, longest first.
    QString withoutVolumeNames(const QString &text) const;
    // `text` without the identifiers that live inside other names: the home
    // folder, the identifying names, IPv4, IPv6 and MAC addresses, and
    // interface names built from a MAC.
    QString withoutIdentifiers(const QString &text) const;
};

// Builds diagnostic reports: the database read and the rendering run on a
// worker, the text comes back on the main thread. A newer request supersedes
// an older one: the older's text is dropped, so a late completion never
// replaces a newer copy.
class DiagnosticReporter final : public QObject
{
    Q_OBJECT

public:
    // Reads up to `limit` finished events, newest first; runs on the worker.
    using FinishedEvents = QueueWork::OwnedCall<QList<ProblemEvent>(int limit)>;

    explicit DiagnosticReporter(QObject *parent = nullptr);
    ~DiagnosticReporter() override;

    // The report's state taken now on the main thread: `statuses` from the
    // engine's pillars in order, `events` the store's ongoing ones.
    static DiagnosticReport gather(QList<InfoSection> machine, const AlertEngine *alerts, QList<ProcessUsage> processes,
        const EventStore *events, QStringList volumeNames, const QDateTime &now);

    // Adds the finished events to `report`, renders it and hands the text to
    // `done` on the main thread, unless a later request came in meanwhile.
    void request(DiagnosticReport report, FinishedEvents finished, bool redactIdentifiers,
        std::function<void(const QString &)> done);

    // The reading of the event store's finished events, for `request`.
    static FinishedEvents finishedEvents(EventStore *events);

    // Waits until the worker is idle; for tests.
    void waitUntilIdle();

private:
    // The finished events' read may wait on a store whose folder stopped
    // answering: the reporter going away leaves it behind.
    AbandonableQueue m_queue;
    std::uint64_t m_generation = 0;
};

} // namespace Orlicat
