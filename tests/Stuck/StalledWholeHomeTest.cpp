#include "Shared/AppBus.h"
#include "Stuck/ProcessorWait.h"
#include "support/ProcessOutput.h"
#include "support/RunningOrlicat.h"
#include "support/Slowdown.h"
#include "support/ProcessEnd.h"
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

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace Orlicat;
using TestSupport::RunningOrlicat;
using TestSupport::spinUntil;

namespace {
namespace wholeHome {

// Each a limit past which the program hangs, with room for a loaded machine:
// the launch answers within 5 s; the command line asks the homes for half a
// second before it asks the bus; quitting leaves the rest behind after 2.5 s.
constexpr int answerLimitMs = 5000 * TestSupport::slowdown;
constexpr int statusLimitMs = 2000 * TestSupport::slowdown;
constexpr int quitLimitMs = 4000 * TestSupport::slowdown;

QString whyNoFuse()
{
#ifndef ORLICAT_STUCK_FS_PROGRAM
    return QStringLiteral("built without libfuse3 (the stalled home needs it)");
#else
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("/dev/fuse cannot be opened: ") + QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    if (QStandardPaths::findExecutable(QStringLiteral("fusermount3")).isEmpty())
        return QStringLiteral("no fusermount3 (Debian's fuse3) to unmount with");
    if (QString why = TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        return why;
    return {};
#endif
}

// A whole home folder on a FUSE file system that passes every call on to a
// folder of the test's, until stop(): then its server reads no more calls,
// as that of a dead NFS or sshfs home. Released on every path: the server
// goes on, is killed, and the mount is lazily unmounted.
class Home
{
public:
    Home()
        : m_path(QDir::homePath() + QStringLiteral("/whole-home-%1").arg(++s_made))
    {
#ifdef ORLICAT_STUCK_FS_PROGRAM
        QDir().mkpath(m_path);
        // What a desktop's home holds: the programs' homes and fontconfig's own folders.
        for (const char *folder : {".config", ".local/share", ".cache", ".fonts", ".fonts.conf.d"})
            QDir().mkpath(m_backing.filePath(QLatin1String(folder)));
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral(ORLICAT_STUCK_FS_PROGRAM), {QStringLiteral("pass"), m_backing.path(), m_path});
        QByteArray said;
        if (m_server.waitForStarted(5000 * TestSupport::slowdown))
            TestSupport::readUntil(m_server, said, "mounted\n", 10'000 * TestSupport::slowdown);
        m_mounted = said.contains("mounted\n");
#endif
    }

    ~Home()
    {
        if (m_server.state() != QProcess::NotRunning) {
            resume();
            m_server.kill();
            m_server.waitForFinished(5000);
        }
        if (m_mounted)
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-uz"), m_path});
    }

    bool mounted() const { return m_mounted; }
    QString path() const { return m_path; }
    // A server that ended leaves a mount whose every call fails at once: no stalled home.
    bool serving() const { return m_server.state() == QProcess::Running; }

    // Stopped once a look of the test's own does not answer; that look ends at the resume.
    bool stop()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            signalServer(SIGUSR1);
            m_looks.push_back(std::async(std::launch::async, [path = QFile::encodeName(m_path)] {
                if (const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0)
                    ::close(folder);
            }));
            if (m_looks.back().wait_for(std::chrono::seconds(1)) == std::future_status::timeout)
                return true;
        }
        return false;
    }
    void resume() { signalServer(SIGUSR2); }

private:
    void signalServer(int signal)
    {
        if (const pid_t pid = pid_t(m_server.processId()); pid > 0)
            ::kill(pid, signal);
    }

    static inline int s_made = 0;
    QString m_path;
    QTemporaryDir m_backing;
    QProcess m_server;
    bool m_mounted = false;
    std::vector<std::future<void>> m_looks;
};

// A desktop's environment with the home on `home`: the programs' homes
// under it, no variable leading them elsewhere.
void liveIn(QProcessEnvironment &env, const Home &home)
{
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.remove(QLatin1String(variable));
}

enum class Program { orlicat, widget };
enum class Moment { atLaunch, whileRunning };

struct Case
{
    Program program;
    Moment moment;
};

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    return std::string(info.param.program == Program::orlicat ? "Orlicat" : "Widget")
           + (info.param.moment == Moment::atLaunch ? "StalledAtLaunch" : "StalledWhileRunning");
}

// Whether the process `pid` has ended or begun its end (the kernel's flag for
// a task that exits): one whose files on the stopped home are still open
// waits in its exit, in the kernel, until the server answers.
bool endingOrEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr unsigned exiting = 0x4;
    return fields.size() < 7 || fields.at(0) == "Z" || (fields.at(6).toUInt() & exiting) != 0;
}

std::optional<qint64> msUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    return spinUntil(done, limitMs) ? std::optional(timer.elapsed()) : std::nullopt;
}

QString shown(const std::optional<qint64> &ms)
{
    return ms ? QStringLiteral("%1 ms").arg(*ms) : QStringLiteral("none");
}

bool statusAnswers(const QString &busAddress)
{
    QDBusConnection bus =
        QDBusConnection::connectToBus(busAddress, QStringLiteral("whole-home-test ") + busAddress);
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(QLatin1String(AppBus::serviceName), QLatin1String(AppBus::controlPath),
                                       QLatin1String(AppBus::controlInterface), QStringLiteral("Status")),
        QDBus::Block, 1000 * TestSupport::slowdown);
    return reply.type() == QDBusMessage::ReplyMessage;
}

struct Verb
{
    std::optional<qint64> ms; // less its waits for a processor; none when it did not end
    QByteArray output;
};

Verb orlicatStatus(const QProcessEnvironment &env)
{
    QProcess verb;
    verb.setProcessEnvironment(env);
    verb.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    verb.start(QStringLiteral(ORLICAT_PROGRAM), {QStringLiteral("status")});
    // What a busy machine kept it waiting for a processor is not its own wait.
    const TestSupport::ChildTime time = TestSupport::waitForEndCounted(verb, timer, 3 * statusLimitMs);
    const bool ended = time.ms.has_value();
    Verb answer{time.ownMs(), verb.readAll()};
    if (!ended) {
        verb.kill();
        verb.waitForFinished(5000);
    }
    return answer;
}

class StalledWholeHome : public ::testing::TestWithParam<Case>
{
};

// The whole home folder on a server that stops answering, the programs'
// homes inside it as on most desktops, at launch and while running: Qt's
// lookups and fontconfig's (~/.fonts*, which no variable moves) must not
// hold either program. Each answers in time (the bus's Status, the command
// line, the widget's "running"), names the home that does not answer, and
// begins its end within the quit's limit.
TEST_P(StalledWholeHome, AnswersNamesTheHomeAndQuits)
{
    if (const QString why = whyNoFuse(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const Case run = GetParam();
    Home home;
    ASSERT_TRUE(home.mounted()) << "the home could not be mounted here";
    const QByteArray notAnswering = "The folder " + QFile::encodeName(home.path()) + " is not answering";
    std::optional<qint64> answerMs, statusMs, endMs;
    QByteArray log;
    qint64 pid = 0;

    QElapsedTimer sinceStall;
    if (run.program == Program::orlicat) {
        bool stoppedFirst = run.moment != Moment::atLaunch;
        RunningOrlicat running(
            [&](PrivateBus &) {
                if (run.moment == Moment::atLaunch) {
                    stoppedFirst = home.stop();
                    sinceStall.start();
                }
            },
            [&](QProcessEnvironment &env) { liveIn(env, home); });
        ASSERT_TRUE(stoppedFirst) << "the home's server did not stop";
        pid = running.pid();
        if (run.moment == Moment::whileRunning) {
            ASSERT_TRUE(running.whyNot().isEmpty()) << running.whyNot().toStdString();
            ASSERT_TRUE(spinUntil([&] { return statusAnswers(running.bus().address()); }));
            ASSERT_TRUE(home.stop());
            sinceStall.start();
        }
        answerMs = msUntil([&] { return running.isRunning() && statusAnswers(running.bus().address()); },
                           2 * answerLimitMs);
        if (answerMs && run.moment == Moment::atLaunch)
            answerMs = sinceStall.elapsed();
        const Verb status = orlicatStatus(running.env());
        statusMs = status.ms;
        EXPECT_TRUE(status.output.contains(notAnswering)) << status.output.constData();
        ::kill(pid_t(pid), SIGTERM);
        endMs = msUntil([&] { return endingOrEnded(pid); }, 3 * quitLimitMs);
        home.resume();
        EXPECT_TRUE(running.waitForEnd(10'000)) << "it did not end once the home answered";
        log = running.log();
    } else {
        QProcess widget;
        QProcessEnvironment env = TestSupport::environmentOn(QString());
        liveIn(env, home);
        widget.setProcessEnvironment(env);
        widget.setProcessChannelMode(QProcess::MergedChannels);
        TestSupport::startsInOwnNetwork(widget);
        const auto isRunning = [&] {
            widget.waitForReadyRead(20);
            log += widget.readAll();
            return log.contains("orlicat-widget: running") || widget.state() == QProcess::NotRunning;
        };
        if (run.moment == Moment::atLaunch) {
            ASSERT_TRUE(home.stop());
            sinceStall.start();
            widget.start(QStringLiteral(ORLICAT_WIDGET_PROGRAM), {QStringLiteral("--size"), QStringLiteral("small")});
            answerMs = msUntil(isRunning, 2 * answerLimitMs);
        } else {
            widget.start(QStringLiteral(ORLICAT_WIDGET_PROGRAM), {QStringLiteral("--size"), QStringLiteral("small")});
            ASSERT_TRUE(spinUntil(isRunning, 2 * answerLimitMs)) << log.constData();
            ASSERT_TRUE(home.stop());
            sinceStall.start();
            // Still there a while later: its drawing and fonts keep out of the home.
            answerMs = msUntil([&] { return sinceStall.elapsed() > 2000 || widget.state() != QProcess::Running; },
                               answerLimitMs);
        }
        if (!log.contains("orlicat-widget: running") || widget.state() != QProcess::Running)
            answerMs.reset();
        pid = widget.processId();
        if (pid > 0) {
            ::kill(pid_t(pid), SIGTERM);
            endMs = msUntil([&] { return endingOrEnded(pid); }, 3 * quitLimitMs);
        }
        home.resume();
        EXPECT_TRUE(TestSupport::endsWithin(widget, 10'000)) << "it did not end once the home answered";
        log += widget.readAll();
    }

    std::cout << "[ figures  ] " << caseName({run, 0}) << ": answered in " << shown(answerMs).toStdString()
              << ", orlicat status in " << shown(statusMs).toStdString() << ", its end began in "
              << shown(endMs).toStdString() << std::endl;
    EXPECT_TRUE(answerMs && *answerMs < answerLimitMs) << log.constData();
    if (run.program == Program::orlicat) {
        EXPECT_TRUE(statusMs && *statusMs < statusLimitMs) << log.constData();
    }
    EXPECT_TRUE(endMs && *endMs < quitLimitMs) << log.constData();
    if (run.moment == Moment::atLaunch) {
        EXPECT_TRUE(log.contains("the folder " + QFile::encodeName(home.path()) + " does not answer"))
            << log.constData();
    }
    EXPECT_TRUE(home.serving()) << "the home's server ended: what was checked was a dead mount";
}

INSTANTIATE_TEST_SUITE_P(EveryProgramAndMoment, StalledWholeHome,
                         ::testing::Values(Case{Program::orlicat, Moment::atLaunch},
                                           Case{Program::orlicat, Moment::whileRunning},
                                           Case{Program::widget, Moment::atLaunch},
                                           Case{Program::widget, Moment::whileRunning}),
                         caseName);

} // namespace wholeHome
} // namespace
