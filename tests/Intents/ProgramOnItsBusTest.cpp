// The real program on a session bus of its own (in a network namespace of
// its own): what any caller sends cannot make it deaf, and a bus that goes
// away does not leave it holding its instance.

#include "App/SingleInstance.h"
#include "Intents/ControlService.h"
#include "support/RunningOrlicat.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

using namespace Orlicat;
using TestSupport::RunningOrlicat;
using TestSupport::spinUntil;

namespace {

QDBusMessage control(const QString &verb)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(SingleInstance::serviceName),
                                          QString::fromLatin1(ControlService::objectPath),
                                          QString::fromLatin1(ControlService::interfaceName), verb);
}

// Sends `call` on `bus` and waits for its answer, which may be an error
// (no answer within `timeoutMs` among them).
QDBusMessage answer(QDBusConnection &bus, const QDBusMessage &call, int timeoutMs = 60'000)
{
    QDBusPendingCall pending = bus.asyncCall(call, timeoutMs);
    EXPECT_TRUE(spinUntil([&] { return pending.isFinished(); }, timeoutMs + 30'000));
    return pending.reply();
}

// A line of the program's /proc status, such as VmRSS, in kB.
qint64 statusKilobytes(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

// Calls larger than libdbus's default intake (63 MiB), up to nearly the
// largest message the bus carries: each is answered, and so is the user's
// own call after it.
TEST(ProgramOnItsBus, AnswersItsUserAfterCallsOfAnySize)
{
    RunningOrlicat program;
    if (!program.whyNot().isEmpty())
        GTEST_SKIP() << qPrintable(program.whyNot());
    QDBusConnection caller = QDBusConnection::connectToBus(program.bus().address(), QStringLiteral("huge-caller"));
    QDBusConnection user = QDBusConnection::connectToBus(program.bus().address(), QStringLiteral("the-user"));
    ASSERT_TRUE(caller.isConnected() && user.isConnected());
    ASSERT_EQ(answer(user, control(QStringLiteral("Status"))).type(), QDBusMessage::ReplyMessage);
    const qint64 residentBefore = statusKilobytes(program.pid(), "VmRSS");

    for (const qsizetype size : {qsizetype(70'000'000), qsizetype(100'000'000)}) {
        SCOPED_TRACE(size);
        QDBusMessage huge = control(QStringLiteral("OpenPage"));
        huge << QString(size, QLatin1Char('x'));
        // It reaches the program, which refuses it: no such page.
        const QDBusMessage refused = answer(caller, huge);
        EXPECT_EQ(refused.errorName(), QString::fromLatin1(ControlService::invalidArgsError))
            << qPrintable(refused.errorMessage());
        const QDBusMessage status = answer(user, control(QStringLiteral("Status")), 20'000);
        EXPECT_EQ(status.type(), QDBusMessage::ReplyMessage) << qPrintable(status.errorMessage());
    }
    // For the record (memory is measured by benchmarks, not judged here).
    std::printf("resident memory %lld kB before, %lld kB at the peak, %lld kB after\n",
                static_cast<long long>(residentBefore), static_cast<long long>(statusKilobytes(program.pid(), "VmHWM")),
                static_cast<long long>(statusKilobytes(program.pid(), "VmRSS")));
    QDBusConnection::disconnectFromBus(QStringLiteral("huge-caller"));
    QDBusConnection::disconnectFromBus(QStringLiteral("the-user"));
    EXPECT_TRUE(program.terminate(10'000));
}

// Its session bus goes away: the program writes what waits and ends, and a
// launch on the next bus runs rather than finding the instance held.
TEST(ProgramOnItsBus, EndsWhenItsBusGoesAndTheNextLaunchRuns)
{
    std::optional<RunningOrlicat> first;
    first.emplace();
    if (!first->whyNot().isEmpty())
        GTEST_SKIP() << qPrintable(first->whyNot());
    first->endBus();
    ASSERT_TRUE(first->waitForEnd(15'000)) << first->log().toStdString();
    EXPECT_EQ(first->exitCode(), 1);
    EXPECT_TRUE(first->log().contains("the session bus went away; writing what waits")) << first->log().toStdString();
    EXPECT_TRUE(first->log().contains("Orlicat: stopped")) << first->log().toStdString();
    first.reset();

    RunningOrlicat next;
    EXPECT_TRUE(next.whyNot().isEmpty()) << qPrintable(next.whyNot());
}
