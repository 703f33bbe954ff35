#pragma once

#include "fakes/Power/PrivateBus.h"
#include "support/Slowdown.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

#include <csignal>

namespace Orlicat::TestSupport {

// The program's environment on a test's own session bus, offscreen; without
// an address, the test process's bus address, which leads nowhere.
QProcessEnvironment environmentOn(const QString &busAddress);

// Makes `process` start in a network namespace of its own that holds only
// `lo`, up, so that the program's default probes never leave the machine.
// A child that cannot be put there exits with `isolationFailedExitCode`
// before the program runs.
void startsInOwnNetwork(QProcess &process);
inline constexpr int isolationFailedExitCode = 125;
// Why a child cannot be started in a network namespace of its own here; empty when it can.
QString whyNoOwnNetwork();

// Orlicat running offscreen on a private session bus, its log collected.
class RunningOrlicat
{
public:
    // `beforeStart` readies the bus (services the program looks for at launch);
    // `adjust` changes the program's environment (its folders, its display);
    // `busServices` is where the bus finds the services it may start.
    explicit RunningOrlicat(const std::function<void(PrivateBus &)> &beforeStart = {},
                            const std::function<void(QProcessEnvironment &)> &adjust = {},
                            const QString &busServices = {});
    ~RunningOrlicat();
    RunningOrlicat(const RunningOrlicat &) = delete;
    RunningOrlicat &operator=(const RunningOrlicat &) = delete;

    // Why it is not running; empty when it is.
    QString whyNot() const { return m_why; }
    QProcessEnvironment env() const { return m_env; }
    bool isRunning() const { return m_app.state() == QProcess::Running; }
    const PrivateBus &bus() const { return m_bus; }
    // Ends its session bus (the daemon goes away).
    void endBus() { m_bus.end(); }
    qint64 pid() const { return m_app.processId(); }

    // Waits up to `ms` in all for `text` in the log; a failure ends with the log's tail.
    ::testing::AssertionResult waitForLog(const char *text, int ms = 30'000 * slowdown);
    // The log so far.
    QByteArray log();
    // Asks it to quit (SIGTERM); whether it has ended within `ms` milliseconds.
    bool terminate(int ms) { return signal(SIGTERM, ms); }
    // Sends it `signalNumber`; whether it has ended within `ms` milliseconds.
    bool signal(int signalNumber, int ms);
    // Whether it has ended by itself within `ms` milliseconds.
    bool waitForEnd(int ms);
    // How it ended: its exit code, -1 when a signal ended it.
    int exitCode() const;

private:
    PrivateBus m_bus;
    QProcessEnvironment m_env;
    QProcess m_app;
    QByteArray m_log;
    QString m_why;
};

} // namespace Orlicat::TestSupport
