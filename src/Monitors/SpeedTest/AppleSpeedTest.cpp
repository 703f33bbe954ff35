/*
 * Measures the network by running a command-line tool as a child process and reading the JSON it
 * prints. A request is queued on the runner's serial queue, where one loop starts the child,
 * collects its output, enforces the time limit and reaps it. The bytes are then parsed into a
 * measurement, or the caller is told of a failure or a cancellation. Cancelling works from another
 * thread: it records a reason under a lock and wakes the loop, which does the killing itself.
 */
#include "Monitors/SpeedTest/AppleSpeedTest.h"

#include "Core/UniqueFd.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLoggingCategory>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

Q_LOGGING_CATEGORY(lcNetworkQuality, "com.ketterby.Orlicat.networkquality")

namespace Orlicat::AppleSpeedTest {

QString executable()
{
    return QStringLiteral("/usr/bin/networkQuality");
}

bool isAvailable(const QString &path)
{
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}

// Only the download figure is required: without it, or with an "error_code" key of whatever value,
// there is no measurement. The other figures may be missing.
std::optional<Measurement> parse(const QByteArray &output)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (object.contains(QLatin1String("error_code")))
        return std::nullopt;

    // A value counts only as a finite number above zero; a boolean reads as 0 or 1.
    const auto number = [&](const char *key) -> std::optional<double> {
        // A missing key yields an undefined value, which is neither number nor boolean and so
        // counts as absent, as a string would.
        const QJsonValue value = object.value(QLatin1String(key));
        double read = 0;
        if (value.isDouble())
            read = value.toDouble();
        else if (value.isBool())
            read = value.toBool() ? 1 : 0;
        else
            return std::nullopt;
        if (!std::isfinite(read) || read <= 0)
            return std::nullopt;
        return read;
    };

    const std::optional<double> download = number("dl_throughput");
    if (!download)
        return std::nullopt;

    // The combined figure is preferred. Failing that, the worse direction stands for both: 900
    // down and 400 up give 400, and a single direction is taken as it is.
    std::optional<double> responsiveness = number("responsiveness");
    if (!responsiveness) {
        const std::optional<double> down = number("dl_responsiveness");
        const std::optional<double> up = number("ul_responsiveness");
        if (down && up)
            responsiveness = std::min(*down, *up);
        else
            responsiveness = down ? down : up;
    }

    const double bytes = number("dl_bytes_transferred").value_or(0) + number("ul_bytes_transferred").value_or(0);
    // Far beyond anything real; held at the largest count rather than overflowing.
    constexpr double limit = 9'223'372'036'854'775'807.0;

    Measurement measurement;
    // Divided by a million: 250,000,000 is stored as 250.
    measurement.downloadMbps = *download / 1'000'000;
    if (const std::optional<double> upload = number("ul_throughput"))
        measurement.uploadMbps = *upload / 1'000'000;
    measurement.responsivenessRPM = responsiveness;
    measurement.baseRTTMs = number("base_rtt");
    // As a double the limit rounds up to 2^63, the first value a qint64 cannot hold. The
    // comparison must therefore include equality, since casting that value would be undefined.
    measurement.transferredBytes =
        bytes >= limit ? std::numeric_limits<qint64>::max() : static_cast<qint64>(std::trunc(bytes));
    return measurement;
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// Output beyond this is read and dropped: the tool prints one small document.
constexpr qsizetype maxOutputBytes = 16 * 1024 * 1024;

// One child process run: started, read and waited for on the runner's queue;
// stopped from any thread. A stop and the start meet only under `lock`.
class Run
{
public:
    enum class Stop { cancelled, timedOut };

    // The eventfd is non-blocking because the loop reads it on every pass, whether or not a stop
    // was signalled.
    explicit Run(Subprocess::Limits limits) : m_limits(limits), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    // First reason wins; the queue's loop sees it at once and ends the child.
    void stop(Stop reason)
    {
        const std::lock_guard guard(m_lock);
        if (m_stopped)
            return;
        // The reason is stored before the wake-up is written, so the loop finds it when it wakes.
        // It is never cleared, and a later reason cannot replace it.
        m_stopped = reason;
        const quint64 one = 1;
        if (m_wake.isValid())
            [[maybe_unused]] const ssize_t written = ::write(m_wake.get(), &one, sizeof one);
    }

    Subprocess::Output execute(const QString &program, const QStringList &arguments,
                               std::chrono::milliseconds timeout);

private:
    std::optional<Stop> stopped()
    {
        const std::lock_guard guard(m_lock);
        return m_stopped;
    }
    // Starts the child in a process group of its own, its output into `pipeWrite`.
    pid_t spawn(const QString &program, const QStringList &arguments, int pipeWrite);

    const Subprocess::Limits m_limits;
    std::mutex m_lock;
    std::optional<Stop> m_stopped;
    UniqueFd m_wake;
};

pid_t Run::spawn(const QString &program, const QStringList &arguments, int pipeWrite)
{
    // These byte arrays own the text that `argv` points into, so they must live until posix_spawn
    // has returned.
    std::vector<QByteArray> texts{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard output stays open across exec, while both original pipe ends are
    // close-on-exec and vanish from the child.
    posix_spawn_file_actions_adddup2(&actions, pipeWrite, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Blocked and ignored signals are inherited through exec. Without this reset, a SIGTERM
    // ignored in this program would be ignored by the child too.
    for (const int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Zero makes the child's pid its group id, so a signal sent to `-pid` also reaches the
    // processes it starts within that group.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // posix_spawn returns its error number directly and does not search PATH, so the program must
    // be given by its path.
    const int failed = ::posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

Subprocess::Output Run::execute(const QString &program, const QStringList &arguments,
                                std::chrono::milliseconds timeout)
{
    int ends[2];
    if (!QFileInfo(program).isAbsolute() || ::pipe2(ends, O_CLOEXEC) != 0)
        return Failure::launch;
    UniqueFd out(ends[0]);
    UniqueFd in(ends[1]);

    pid_t pid = -1;
    {
        // The check and the start share one lock: a stop that came earlier means no child is
        // started, and one that comes later is seen by the loop.
        const std::lock_guard guard(m_lock);
        if (m_stopped)
            return Cancelled{};
        pid = spawn(program, arguments, in.get());
        if (pid < 0)
            return Failure::launch;
    }
    // Our copy of the write end must be closed, or the pipe would never report end of file after
    // the child exits.
    in.reset();
    ::fcntl(out.get(), F_SETFL, O_NONBLOCK);
    // Without a pidfd (an old kernel) the child's end is polled for.
    const UniqueFd exited(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

    QByteArray bytes;
    // The time limit runs from the child's start, so time spent waiting in the queue does not
    // count against it.
    const SteadyClock::time_point deadline = SteadyClock::now() + timeout;
    bool reaped = false;
    bool terminating = false;
    std::optional<SteadyClock::time_point> killAt;
    std::optional<SteadyClock::time_point> giveUpAt;
    std::optional<SteadyClock::time_point> drainUntil;

    // Only the first kill sets the give-up time; a later one does not push it back.
    const auto killGroup = [&](SteadyClock::time_point now) {
        ::kill(-pid, SIGKILL);
        if (!giveUpAt)
            giveUpAt = now + m_limits.grace;
    };

    // Both conditions are needed: the child can close its output before it exits, and a process it
    // started can hold the pipe open after it has gone.
    while (out.isValid() || !reaped) {
        const SteadyClock::time_point now = SteadyClock::now();
        // A timeout goes through the same path as a cancel, so whichever is recorded first decides
        // the result. With a grace of 2 s, a stop noticed at 10 s sends SIGTERM then, SIGKILL at
        // 12 s, and gives up at 14 s.
        if (!terminating && now >= deadline)
            stop(Stop::timedOut);
        if (!terminating && stopped()) {
            terminating = true;
            ::kill(-pid, SIGTERM);
            killAt = now + m_limits.grace;
        }
        if (killAt && now >= *killAt && !giveUpAt)
            killGroup(now);
        if (reaped && out.isValid()) {
            // The child is gone; whatever still holds its output gets a moment, then the group goes.
            if (!drainUntil)
                drainUntil = now + m_limits.drain;
            // Closing the pipe here ends the loop, as the child is already reaped. Without a stop,
            // the bytes read so far are still returned as the result.
            if (now >= *drainUntil) {
                killGroup(now);
                out.reset();
                continue;
            }
        }
        if (giveUpAt && now >= *giveUpAt) {
            out.reset();
            if (!reaped) {
                qCWarning(lcNetworkQuality) << "a stopped child process did not end; it is left behind";
                break;
            }
            continue;
        }

        // Picks the nearest time that still matters: the deadline until termination starts, then
        // the kill time, then the give-up time, with the drain time added while output is open.
        SteadyClock::time_point next = SteadyClock::time_point::max();
        for (const auto &at : {terminating ? std::optional<SteadyClock::time_point>() : deadline,
                               giveUpAt ? std::optional<SteadyClock::time_point>() : killAt,
                               out.isValid() ? drainUntil : std::nullopt, giveUpAt})
            if (at)
                next = std::min(next, *at);
        // Rounded up, so that 0.4 ms left waits 1 ms; rounding down would give 0 and spin until
        // the moment came.
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
        if (!reaped && !exited.isValid())
            wait = std::min(wait, std::chrono::milliseconds(50));

        std::vector<pollfd> fds;
        if (out.isValid())
            fds.push_back({out.get(), POLLIN, 0});
        if (!reaped && exited.isValid())
            fds.push_back({exited.get(), POLLIN, 0});
        if (m_wake.isValid())
            fds.push_back({m_wake.get(), POLLIN, 0});
        // A wait cut to 60 seconds is harmless, as the loop works out the remaining time again on
        // its next pass.
        const int ready = ::poll(fds.data(), fds.size(), int(std::clamp<qint64>(wait.count(), 0, 60'000)));
        if (ready < 0 && errno != EINTR)
            qCWarning(lcNetworkQuality) << "poll failed:" << strerror(errno);

        if (out.isValid()) {
            char buffer[65536];
            // Tried on every pass, whichever descriptor woke the poll; EAGAIN just means nothing
            // is there yet. Reading goes on once the buffer is full, since a child blocked on a
            // full pipe could not finish.
            const ssize_t count = ::read(out.get(), buffer, sizeof buffer);
            if (count > 0 && bytes.size() < maxOutputBytes)
                bytes.append(buffer, std::min<qsizetype>(count, maxOutputBytes - bytes.size()));
            else if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
                out.reset();
        }
        if (!reaped) {
            int status = 0;
            const pid_t waited = ::waitpid(pid, &status, WNOHANG);
            // ECHILD means there is no such child left to wait for, so it counts as ended;
            // otherwise the loop would wait on. The exit status is not used: the output alone
            // tells whether the run succeeded.
            reaped = waited == pid || (waited < 0 && errno == ECHILD);
        }
        if (m_wake.isValid()) {
            // Reading sets the counter back to zero. Left unread, it would make every later poll
            // return at once.
            quint64 count = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_wake.get(), &count, sizeof count);
        }
    }

    // A recorded stop outranks the output, even if the child had printed everything by then.
    const std::optional<Stop> reason = stopped();
    if (!reason)
        return bytes;
    if (*reason == Stop::timedOut)
        return Failure::timedOut;
    return Cancelled{};
}

} // namespace

Subprocess::Subprocess(Limits limits)
    : m_limits(limits)
    , m_queue(QStringLiteral("me.orlicat.networkquality"), SerialQueue::Priority::UserInitiated)
{
}

Subprocess::~Subprocess() = default;

// The first call creates the runner, exactly once even if several threads arrive together.
Subprocess &Subprocess::shared()
{
    // Never destroyed: its thread may still end a child while the program exits.
    static Subprocess *const runner = new Subprocess;
    return *runner;
}

Cancel Subprocess::output(const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout,
                          QObject *context, std::function<void(Output)> done)
{
    // The queued work owns the run, and the returned function holds it only weakly. Cancelling
    // while it is still queued keeps the child from being started; cancelling after the run has
    // been released does nothing.
    const auto run = std::make_shared<Run>(m_limits);
    m_queue.async(
        context, [run, program, arguments, timeout] { return run->execute(program, arguments, timeout); },
        [done = std::move(done)](Output output) { done(std::move(output)); });
    return [weak = std::weak_ptr<Run>(run)] {
        if (const std::shared_ptr<Run> run = weak.lock())
            run->stop(Run::Stop::cancelled);
    };
}

// The outcome is a measurement, a failure or a cancellation. Output that was read but holds no
// usable download figure becomes `noMeasurement`, while failures to start and timeouts are passed
// on unchanged.
Cancel measure(QObject *context, std::function<void(Outcome)> done, Subprocess &runner, const QString &program)
{
    return runner.output(program, {QStringLiteral("-c")}, timeLimit, context,
                         [done = std::move(done)](Subprocess::Output output) {
                             if (const auto *bytes = std::get_if<QByteArray>(&output)) {
                                 if (const std::optional<Measurement> measurement = parse(*bytes))
                                     done(*measurement);
                                 else
                                     done(Failure::noMeasurement);
                             } else if (const auto *failure = std::get_if<Failure>(&output)) {
                                 done(*failure);
                             } else {
                                 done(Cancelled{});
                             }
                         });
}

} // namespace Orlicat::AppleSpeedTest
