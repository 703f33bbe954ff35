#include "Platform/UnixSignals.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>

using namespace Orlicat;

namespace {

// The blocked and the ignored signals of a running process, as its status says.
std::optional<std::pair<quint64, quint64>> maskOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<quint64> blocked, ignored;
    for (const QByteArray &line : status.readAll().split('\n')) {
        bool ok = false;
        if (line.startsWith("SigBlk:"))
            blocked = line.mid(7).trimmed().toULongLong(&ok, 16);
        else if (line.startsWith("SigIgn:"))
            ignored = line.mid(7).trimmed().toULongLong(&ok, 16);
    }
    if (!blocked || !ignored)
        return std::nullopt;
    return std::pair{*blocked, *ignored};
}

// Whether a child started the way `start` does, after the program caught its
// quit signals, begins with none of them blocked or ignored. Run in a process
// of its own: catching them changes the whole process.
bool childTakesQuitSignals(const std::function<qint64()> &start)
{
    UnixSignals::catchTerminationSignals();
    const qint64 pid = start();
    if (pid <= 0)
        return false;
    // A child reads its own mask once it runs the program (before, it is still Orlicat's).
    std::optional<std::pair<quint64, quint64>> mask;
    TestSupport::spinUntil([&] {
        QFile command(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!command.open(QIODevice::ReadOnly) || command.readAll().trimmed() != "sleep")
            return false;
        mask = maskOf(pid);
        return true;
    });
    ::kill(pid_t(pid), SIGKILL);
    quint64 quit = 0;
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        quit |= quint64(1) << (signalNumber - 1);
    return mask && (mask->first & quit) == 0 && (mask->second & quit) == 0;
}

} // namespace

// The programs Orlicat starts (a browser, the system monitor, alert scripts)
// can be ended by SIGTERM, SIGINT and SIGHUP, however they are started.
TEST(UnixSignals, ChildrenStartWithTheQuitSignalsNeitherBlockedNorIgnored)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString program = QStringLiteral("/bin/sleep");
    const QStringList arguments{QStringLiteral("30")};
    const std::function<qint64()> attached = [&] {
        static QProcess child;
        child.start(program, arguments);
        return child.waitForStarted(10000) ? child.processId() : 0;
    };
    const std::function<qint64()> detached = [&] {
        qint64 pid = 0;
        return QProcess::startDetached(program, arguments, {}, &pid) ? pid : 0;
    };
    EXPECT_EXIT(std::exit(childTakesQuitSignals(attached) ? 0 : 1), testing::ExitedWithCode(0), "") << "QProcess::start";
    EXPECT_EXIT(std::exit(childTakesQuitSignals(detached) ? 0 : 1), testing::ExitedWithCode(0), "")
        << "QProcess::startDetached";
}

// Each quit signal reaches the main thread as a request to quit, also one that
// came before the object that reports it was made.
TEST(UnixSignals, EachQuitSignalIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const auto reported = [](int sent) {
            UnixSignals::catchTerminationSignals();
            ::raise(sent);
            UnixSignals quitSignals;
            int got = 0;
            QObject::connect(&quitSignals, &UnixSignals::terminationRequested, [&](int number) { got = number; });
            return quitSignals.isValid() && TestSupport::spinUntil([&] { return got != 0; }) && got == sent;
        };
        EXPECT_EXIT(std::exit(reported(signalNumber) ? 0 : 1), testing::ExitedWithCode(0), "");
    }
}
