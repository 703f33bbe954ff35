// Waiting for what a child process says, with one deadline for the whole wait.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Orlicat::TestSupport {

// The last `lines` lines of `output`: what a program said last is what it
// was doing when a test gave up on it.
inline QByteArray tail(const QByteArray &output, int lines = 40)
{
    qsizetype from = output.size();
    for (int line = 0; line <= lines && from > 0; ++line)
        from = output.lastIndexOf('\n', from - 1);
    return from <= 0 ? output : output.mid(from + 1);
}

// Reads what `process` says on its read channel into `output` until it holds
// `text`, the process ends, or `ms` pass in all: a program that keeps talking
// does not keep the wait going. A failure tells which, with the tail of what
// it said.
inline ::testing::AssertionResult readUntil(QProcess &process, QByteArray &output, QByteArrayView text, int ms)
{
    const QDeadlineTimer deadline(ms);
    output += process.readAll();
    while (!output.contains(text) && process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)));
        output += process.readAll();
    }
    if (output.contains(text))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "no \"" << text.toByteArray().constData() << "\" "
           << (process.state() == QProcess::NotRunning ? "before the process ended"
                                                       : "within " + std::to_string(ms) + " ms")
           << "; what it said last:\n"
           << tail(output).constData();
}

} // namespace Orlicat::TestSupport
