#pragma once

#include "Core/AbandonableQueue.h"
#include "Readings/SpeedTestResult.h"
#include "Monitors/SpeedTest/SpeedTestResultSink.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;

// The last speed-test results of both engines, newest first, at most 20,
// kept in speedtests.json in the data folder. Read once, as the first task of
// the store's queue ("me.orlicat.speedtests"): the main thread never waits
// for the file, and results added before the read are kept beside the stored
// ones. After each change the whole file is rewritten on the queue. A file
// that cannot be read at all is set aside rather than overwritten. Main
// thread unless said otherwise.
class SpeedTestStore : public QObject, public SpeedTestResultSink
{
    Q_OBJECT

public:
    static constexpr qsizetype capacity = 20;
    static constexpr qint64 maximumFileBytes = 1024 * 1024;
    // How long closing waits for the last write before leaving it behind,
    // unless a quit's deadline says otherwise (closeBy).
    static constexpr std::chrono::milliseconds closeWait{2000};
    // Longer than any write to a folder that answers takes.
    static constexpr std::chrono::milliseconds writeWait{10'000};

    static QString fileName() { return QStringLiteral("speedtests.json"); }
    // speedtests.json in the history's data folder.
    static QString fileURL();

    explicit SpeedTestStore(QString url, QObject *parent = nullptr);
    SpeedTestStore(QString url, const Clock &clock, QObject *parent = nullptr);
    ~SpeedTestStore() override;

    QString url() const { return m_url; }

    const QList<SpeedTestResult> &results() const override { return m_results; }
    // The speed-test centre puts a new result first and assigns trimmed() of
    // the list, then calls write().
    void setResults(const QList<SpeedTestResult> &results);
    // The centre's way: trimmed() of `result` followed by the list, then write().
    void add(const SpeedTestResult &result) override;
    // Why the last write failed; absent once one succeeds.
    const std::optional<QString> &lastError() const { return m_lastError; }

    // Saves the current list in the background, in the order of the calls.
    void write();
    // Empties the list at once and removes the file in the background.
    virtual void deleteAll();
    // The file's size; 0 when it does not exist or cannot be read.
    virtual quint64 fileSizeBytes() const;
    // Returns once everything queued so far is written, or after `wait` (a
    // folder that stopped answering: the quit passes what its deadline
    // leaves); whether it was written. A write left behind ends by itself,
    // and the destructor then waits for nothing.
    bool waitForWrites(std::chrono::milliseconds wait = writeWait);
    // Closing waits for the writes no later than `by` (a quit's deadline) rather than closeWait.
    void closeBy(std::chrono::steady_clock::time_point by) { m_closeBy = by; }

    // The results of a file, newest first and trimmed; none for a file that
    // is missing, unreadable or not of the file's shape. Entries that do not
    // read are dropped.
    static QList<SpeedTestResult> read(const QString &url);
    // Newest first (stable for equal dates), one per date, at most 20.
    static QList<SpeedTestResult> trimmed(QList<SpeedTestResult> results);

    // The file's text, or why there is none: dates in whole seconds, numbers
    // that JSON cannot hold (NaN, infinities) refused.
    struct Encoded
    {
        QByteArray json;
        std::optional<QString> error;
    };
    static Encoded encode(const QList<SpeedTestResult> &results);

Q_SIGNALS:
    void resultsChanged();
    void lastErrorChanged();

private:
    friend struct SpeedTestStoreQueue;

    // The results read from the file, kept on the queue for the writes asked
    // before the main thread had them. Shared with the queued work.
    struct Stored
    {
        QList<SpeedTestResult> results;
    };

    void setLastError(const std::optional<QString> &error);
    void adoptStored(const QList<SpeedTestResult> &stored);

    const QString m_url;
    const std::shared_ptr<Stored> m_stored = std::make_shared<Stored>();
    AbandonableQueue m_queue;
    QList<SpeedTestResult> m_results;
    std::optional<QString> m_lastError;
    // Whether m_results holds the stored results (or they were deleted).
    bool m_hasStored = false;
    bool m_stalled = false;
    std::optional<std::chrono::steady_clock::time_point> m_closeBy;
};

} // namespace Orlicat
