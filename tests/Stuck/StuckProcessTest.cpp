#include "Shared/AppBus.h"
#include "support/ProcessOutput.h"
#include "support/RunningOrlicat.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

using namespace Orlicat;
using TestSupport::RunningOrlicat;
using TestSupport::spinUntil;

namespace {

// Why a FUSE file system cannot be mounted here; empty when it can.
QString whyNoFuse()
{
#ifndef ORLICAT_STUCK_FS_PROGRAM
    return QStringLiteral("built without libfuse3 (the stuck file system needs it)");
#else
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("/dev/fuse cannot be opened: ") + QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    if (QStandardPaths::findExecutable(QStringLiteral("fusermount3")).isEmpty())
        return QStringLiteral("no fusermount3 (Debian's fuse3) to unmount with");
    return {};
#endif
}

// The states of a process's threads, as /proc/<pid>/task/*/stat tell (never
// its cmdline or environ, which would wait with it).
QByteArray threadStates(qint64 pid)
{
    QByteArray states;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        if (close >= 0 && close + 2 < text.size())
            states += text[close + 2];
    }
    return states;
}

// A process stuck in the kernel: a file system whose reads never answer, and
// a victim whose memory-map lock waits on one of those reads. Released on
// every path: the server is killed (its pending read fails), the mount is
// lazily unmounted, the victim is killed.
class StuckProcess
{
public:
    StuckProcess()
    {
#ifdef ORLICAT_STUCK_FS_PROGRAM
        const QString program = QStringLiteral(ORLICAT_STUCK_FS_PROGRAM);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(program, {QStringLiteral("serve"), m_folder.path()});
        if (!m_server.waitForStarted(5000)) {
            m_why = QStringLiteral("the file system's server did not start");
            return;
        }
        QByteArray said;
        TestSupport::readUntil(m_server, said, "mounted\n", 10'000 * TestSupport::slowdown);
        if (!said.contains("mounted\n")) {
            m_why = QStringLiteral("the stuck file system could not be mounted here (exit %1)").arg(m_server.exitCode());
            return;
        }
        m_mounted = true;
        m_victim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_victim.start(program, {QStringLiteral("victim"), m_folder.filePath(QStringLiteral("page"))});
        if (!m_victim.waitForStarted(5000))
            m_why = QStringLiteral("the victim did not start");
#endif
    }

    ~StuckProcess()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
        if (m_mounted)
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-uz"), m_folder.path()});
        if (m_victim.state() != QProcess::NotRunning) {
            m_victim.kill();
            m_victim.waitForFinished(5000);
        }
    }

    QString whyNot() const { return m_why; }
    qint64 victimPid() const { return m_victim.processId(); }

    // Both of the victim's threads wait in the kernel: the reader on the page,
    // the other on the memory-map lock the reader holds.
    bool waitUntilStuck()
    {
        return spinUntil([&] { return threadStates(victimPid()) == "DD"; });
    }

private:
    QTemporaryDir m_folder;
    QProcess m_server;
    QProcess m_victim;
    bool m_mounted = false;
    QString m_why;
};

// How long `orlicat status` takes to answer; none when it has not within `limitMs`.
std::optional<qint64> statusReplyMs(const QProcessEnvironment &env, int limitMs)
{
    QProcess verb;
    verb.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    verb.start(QStringLiteral(ORLICAT_PROGRAM), {QStringLiteral("status")});
    const bool answered = verb.waitForFinished(limitMs) && verb.exitStatus() == QProcess::NormalExit
        && verb.exitCode() == 0 && !verb.readAllStandardOutput().trimmed().isEmpty();
    const qint64 ms = timer.elapsed();
    if (verb.state() != QProcess::NotRunning) {
        verb.kill();
        verb.waitForFinished(5000);
    }
    return answered ? std::optional<qint64>(ms) : std::nullopt;
}

// How long the running Orlicat takes to answer the status call on its bus
// (what `orlicat status` asks, without that client's own start); none when it
// has not within `limitMs`.
std::optional<qint64> busStatusReplyMs(const QString &busAddress, int limitMs)
{
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, QStringLiteral("stuck-process-test"));
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(AppBus::serviceName),
                                                      QLatin1String(AppBus::controlPath),
                                                      QLatin1String(AppBus::controlInterface), QStringLiteral("Status"));
    QElapsedTimer timer;
    timer.start();
    const QDBusMessage reply = bus.call(call, QDBus::Block, limitMs);
    const qint64 ms = timer.elapsed();
    const bool answered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().value(0).toString().isEmpty();
    return answered ? std::optional<qint64>(ms) : std::nullopt;
}

// The names of the processes Orlicat's process history holds.
QStringList recordedProcesses()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/orlicat/processes.sqlite");
    QStringList names;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM processes", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return names;
}

QString figure(const std::optional<qint64> &ms)
{
    return ms ? QStringLiteral("%1 ms").arg(*ms) : QStringLiteral("no reply");
}

} // namespace

// A process of the user stuck in a page fault on a file system that never
// answers holds its memory-map lock, and every reader of its environ or
// cmdline waits with it. Orlicat started beside it still starts, answers,
// shows the other processes and quits.
TEST(StuckProcess, OrlicatKeepsAnsweringBesideAProcessStuckInTheKernel)
{
    if (const QString why = whyNoFuse(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    if (const QString why = TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    StuckProcess stuck;
    if (!stuck.whyNot().isEmpty())
        GTEST_SKIP() << stuck.whyNot().toStdString();
    ASSERT_TRUE(stuck.waitUntilStuck()) << "the victim's threads are " << threadStates(stuck.victimPid()).constData();

    // An application the registry knows, so that it looks at every process's environment.
    const QString applications =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    QDir().mkpath(applications);
    QFile entry(applications + QStringLiteral("/orlicat-test-editor.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Test Editor\nExec=/usr/bin/orlicat-test-editor %F\n");
    entry.close();

    QElapsedTimer sinceStart;
    sinceStart.start();
    RunningOrlicat orlicat;
    if (!orlicat.isRunning() && !orlicat.whyNot().isEmpty())
        GTEST_SKIP() << orlicat.whyNot().toStdString();
    EXPECT_TRUE(orlicat.whyNot().isEmpty()) << orlicat.whyNot().toStdString();
    const qint64 startedMs = sinceStart.elapsed();

    // Asked at 20 s and at 40 s, it answers within a second each time; so
    // does `orlicat status`, whose own start on a busy machine is not counted.
    std::optional<qint64> replies[2];
    std::optional<qint64> verbs[2];
    for (int i = 0; i < 2; ++i) {
        const qint64 at = (i + 1) * 20'000;
        spinUntil([&] { return sinceStart.elapsed() >= at || !orlicat.isRunning(); }, int(at + 5000));
        ASSERT_TRUE(orlicat.isRunning()) << orlicat.log().constData();
        replies[i] = busStatusReplyMs(orlicat.bus().address(), 5000);
        EXPECT_TRUE(replies[i] && *replies[i] < 1000) << "at " << at / 1000 << " s: " << figure(replies[i]).toStdString();
        verbs[i] = statusReplyMs(orlicat.env(), 5000);
        EXPECT_TRUE(verbs[i]) << "orlicat status at " << at / 1000 << " s";
    }

    // The stuck process is named once; the rest of the walk went on.
    QElapsedTimer quitting;
    quitting.start();
    const bool quit = orlicat.terminate(10'000);
    const qint64 quitMs = quitting.elapsed();
    EXPECT_TRUE(quit && quitMs < 2000) << "quit in " << quitMs << " ms";
    const QByteArray log = orlicat.log();
    const QByteArray named = "process " + QByteArray::number(stuck.victimPid()) + " did not answer";
    EXPECT_EQ(log.count(named), 1) << log.constData();
    const QStringList recorded = recordedProcesses();
    const auto others = std::count_if(recorded.cbegin(), recorded.cend(), [](const QString &name) {
        return name.compare(QLatin1String("orlicat"), Qt::CaseInsensitive) != 0;
    });
    EXPECT_GE(others, 2) << recorded.join(' ').toStdString();

    std::cout << "[ figures  ] started in " << startedMs << " ms; status at 20 s: " << figure(replies[0]).toStdString()
              << " (orlicat status: " << figure(verbs[0]).toStdString() << "), at 40 s: "
              << figure(replies[1]).toStdString() << " (orlicat status: " << figure(verbs[1]).toStdString()
              << "); quit in " << quitMs << " ms" << (quit ? "" : " (not ended: killed)") << std::endl;
}
