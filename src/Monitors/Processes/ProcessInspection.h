#pragma once

#include "Core/AbandonableQueue.h"
#include "Readings/ProcessDetails.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QTimer;

namespace Orlicat {

class BackgroundItemIndex;
class ProcessInfoSource;

// The live facts of one process for its detail page: refreshed on a timer,
// with the descriptor facts every fifth refresh and the background item that
// starts the process looked up once. The reads run on a queue of their own
// (working out the application walks /proc); the object is main thread only.
class ProcessInspection final : public QObject
{
    Q_OBJECT
public:
    // Null members get the real machine's.
    struct Dependencies
    {
        std::shared_ptr<ProcessInfoSource> source;
        BackgroundItemIndex *index = nullptr;
    };

    explicit ProcessInspection(QObject *parent = nullptr);
    explicit ProcessInspection(Dependencies dependencies, QObject *parent = nullptr);
    ~ProcessInspection() override;

    // Inspects `pid` now and every `interval` seconds until the process ends
    // or another start; the detail page uses 2 seconds.
    void start(qint32 pid, double interval);
    // One refresh of the started pid (the timer's action; tests call it
    // directly); none while one still runs.
    void refresh();
    // Whether a refresh is still reading.
    bool isReading() const { return m_readInFlight; }
    // No further refresh; the details stay as they are.
    void stop() { stopTimer(); }
    bool isRunning() const { return !m_timer.isNull(); }

    // Absent before the first successful refresh; kept when the process ends.
    const std::optional<ProcessDetails> &details() const { return m_details; }

Q_SIGNALS:
    // At every assignment, whether or not anything changed.
    void detailsChanged();

private:
    void stopTimer();
    void lookUpAutostartEntry(const ProcessDetails &details);

    void apply(int generation, std::optional<ProcessDetails> next);

    std::optional<ProcessDetails> m_details;
    QPointer<QTimer> m_timer;
    std::shared_ptr<ProcessInfoSource> m_source;
    BackgroundItemIndex &m_index;
    std::unique_ptr<AbandonableQueue> m_queue;
    bool m_readInFlight = false;
    int m_generation = 0; // one per start: a read for an earlier start is dropped
    int m_refreshes = 0;
    qint32 m_pid = 0;
};

} // namespace Orlicat
