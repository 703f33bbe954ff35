/*
 * Runs the program as a child process on a private session bus, in a network namespace where only
 * loopback is up. The constructor goes in a fixed order: bus, the caller's services on it, a probe
 * for namespaces, the start, then a wait for the log line that tells it is running. The first step
 * that fails leaves its reason in m_why and skips the rest. Reading takes output away from
 * QProcess, so the methods that read add it to m_log, where later searches still find it.
 */
#include "support/RunningOrlicat.h"
#include "support/ProcessOutput.h"


#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Orlicat::TestSupport {

namespace {

// Runs in the child between fork and exec: only async-signal-safe calls.
bool writeAll(const char *path, const char *text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The kernel takes an id map in a single write, so a short write counts as a failure and is
    // not continued.
    const ssize_t length = ssize_t(std::strlen(text));
    const bool ok = ::write(fd, text, size_t(length)) == length;
    ::close(fd);
    return ok;
}

// Nothing can be reported from here but an exit code. It leaves with _exit, which runs none of the
// exit handlers copied from the test process and flushes none of its buffers.
void enterOwnNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0) {
        // Without privileges: a user namespace of its own, mapping this user to itself.
        const uid_t uid = ::getuid();
        // Both ids are read before the unshare: in a new user namespace without a map they would
        // read as the overflow id.
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            ::_exit(isolationFailedExitCode);
        char map[64];
        // Without privileges, gid_map can be written only after setgroups is denied.
        writeAll("/proc/self/setgroups", "deny");
        // The fields are the id inside, the id outside and a count: user 1000 writes "1000 1000
        // 1".
        std::snprintf(map, sizeof map, "%u %u 1", unsigned(uid), unsigned(uid));
        if (!writeAll("/proc/self/uid_map", map))
            ::_exit(isolationFailedExitCode);
        std::snprintf(map, sizeof map, "%u %u 1", unsigned(gid), unsigned(gid));
        if (!writeAll("/proc/self/gid_map", map))
            ::_exit(isolationFailedExitCode);
    }
    // A new network namespace starts with lo down. Its flags are read first, so that IFF_UP is
    // added to them and the others stay.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0
                    && (request.ifr_flags |= IFF_UP, ::ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    if (fd >= 0)
        ::close(fd);
    if (!up)
        ::_exit(isolationFailedExitCode);
}

} // namespace

void startsInOwnNetwork(QProcess &process)
{
    process.setChildProcessModifier(enterOwnNetwork);
}

QString whyNoOwnNetwork()
{
    // Static, so one probe serves the whole test program. /bin/true itself exits with 0, so
    // isolationFailedExitCode can only come from the step before exec.
    static const QString why = [] {
        QProcess probe;
        startsInOwnNetwork(probe);
        probe.start(QStringLiteral("/bin/true"), {});
        if (!probe.waitForFinished(10000))
            return QStringLiteral("the namespace probe did not finish");
        if (probe.exitCode() == isolationFailedExitCode)
            return QStringLiteral("no network namespace can be made here (no unshare, no user namespaces)");
        return QString();
    }();
    return why;
}

QProcessEnvironment environmentOn(const QString &busAddress)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.ketterby.Orlicat.*=true"));
    if (!busAddress.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    return env;
}

// m_bus is declared before m_env, so the bus is set up by the time its address goes into the
// environment. The order of the members matters here.
RunningOrlicat::RunningOrlicat(const std::function<void(PrivateBus &)> &beforeStart,
                               const std::function<void(QProcessEnvironment &)> &adjust, const QString &busServices)
    : m_bus(busServices)
    , m_env(environmentOn(m_bus.address()))
{
    if (adjust)
        adjust(m_env);
    if (!m_bus.isRunning()) {
        m_why = QStringLiteral("no private bus: ") + m_bus.error();
        return;
    }
    if (beforeStart)
        beforeStart(m_bus);
    if (const QString why = whyNoOwnNetwork(); !why.isEmpty()) {
        m_why = why;
        return;
    }
    m_app.setProcessEnvironment(m_env);
    m_app.setProcessChannelMode(QProcess::MergedChannels);
    startsInOwnNetwork(m_app);
    m_app.start(QStringLiteral(ORLICAT_PROGRAM), {});
    if (!m_app.waitForStarted(5000 * slowdown)) {
        m_why = QStringLiteral("Orlicat did not start: ") + m_app.errorString();
        return;
    }
    if (const ::testing::AssertionResult running = waitForLog("Orlicat: running, version"); !running)
        m_why = QStringLiteral("Orlicat did not reach running: ") + QString::fromLocal8Bit(running.message());
}

RunningOrlicat::~RunningOrlicat()
{
    // processId() is 0 once the child has ended, and kill() with 0 would signal the test's own
    // process group.
    if (m_app.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_app.processId()), SIGTERM);
    if (!m_app.waitForFinished(10000))
        m_app.kill();
    // Reaps a child that had to be killed; after an orderly end it returns at once.
    m_app.waitForFinished(5000);
}

::testing::AssertionResult RunningOrlicat::waitForLog(const char *text, int ms)
{
    return readUntil(m_app, m_log, text, ms);
}

} // namespace Orlicat::TestSupport

namespace Orlicat::TestSupport {

QByteArray RunningOrlicat::log()
{
    m_log += m_app.readAll();
    return m_log;
}

bool RunningOrlicat::signal(int signalNumber, int ms)
{
    if (m_app.state() == QProcess::NotRunning)
        return true;
    ::kill(pid_t(m_app.processId()), signalNumber);
    return waitForEnd(ms);
}

bool RunningOrlicat::waitForEnd(int ms)
{
    const bool ended = m_app.state() == QProcess::NotRunning || m_app.waitForFinished(ms);
    // Output written just before the end is still buffered, so it is collected after the wait.
    m_log += m_app.readAll();
    return ended;
}

int RunningOrlicat::exitCode() const
{
    return m_app.exitStatus() == QProcess::NormalExit ? m_app.exitCode() : -1;
}

} // namespace Orlicat::TestSupport
