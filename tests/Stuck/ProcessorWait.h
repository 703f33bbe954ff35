#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <optional>

namespace Orlicat::TestSupport {

// How long a child's answer took, and how much of that its main thread spent
// runnable, waiting for a processor (the scheduler's own count). On a busy
// machine that share says nothing of the program: a wait for a home that does
// not answer is a sleep, never counted there, so the rest is what a limit on
// the program's own waits is held to.
struct ChildTime
{
    std::optional<qint64> ms; // none when it had not ended in time
    qint64 waitingForProcessorMs = 0;

    // The time less its waits for a processor; none when it had not ended.
    std::optional<qint64> ownMs() const
    {
        return ms ? std::optional<qint64>(*ms - waitingForProcessorMs) : std::nullopt;
    }
};

// Waits up to `limitMs` for the started `process` to end, counting as it
// goes how long its main thread has waited for a processor: the count goes
// with the process, so the last one read before its end stands. Its time is
// measured from `since`.
inline ChildTime waitForEndCounted(QProcess &process, const QElapsedTimer &since, int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    ChildTime time;
    for (;;) {
        QFile file(QStringLiteral("/proc/%1/schedstat").arg(process.processId()));
        if (file.open(QIODevice::ReadOnly)) {
            // "<on a processor> <waiting for one> <turns>", in nanoseconds.
            const QList<QByteArray> fields = file.readAll().simplified().split(' ');
            bool read = false;
            const qint64 waitedNs = fields.size() >= 2 ? fields[1].toLongLong(&read) : 0;
            if (read)
                time.waitingForProcessorMs = waitedNs / 1'000'000;
        }
        if (process.state() == QProcess::NotRunning || process.waitForFinished(10)) {
            time.ms = since.elapsed();
            break;
        }
        if (deadline.hasExpired())
            break;
    }
    return time;
}

} // namespace Orlicat::TestSupport
