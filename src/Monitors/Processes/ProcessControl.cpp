#include "Monitors/Processes/ProcessControl.h"

#include "Platform/Proc/ProcReader.h"

#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Orlicat::ProcessControl {

namespace {

// The kernel keeps 15 characters of a process's name in /proc/<pid>/comm.
constexpr qsizetype commLength = 15;
// kthreadd: every kernel thread is its child.
constexpr qint32 kernelThreadParent = 2;

// Debian 12's C library declares the pidfd calls without C linkage, so they
// are made as system calls.
int pidfdOpen(qint32 pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

int pidfdSendSignal(int pidfd, int signal)
{
    return int(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

std::shared_ptr<const UniqueFd> openPidfd(qint32 pid)
{
    const int fd = pidfdOpen(pid);
    if (fd < 0)
        return {};
    return std::make_shared<const UniqueFd>(fd);
}

// 0, or the errno of a failed send. Without a pidfd (a kernel without them)
// the signal goes by pid; the start time check just before keeps that safe
// but for the instant between the two.
int sendSignal(const Target &target, int signal)
{
    const int result = target.pidfd && target.pidfd->isValid()
        ? pidfdSendSignal(target.pidfd->get(), signal)
        : ::kill(target.pid, signal);
    return result == 0 ? 0 : errno;
}

bool hasExited(const UniqueFd *pidfd)
{
    if (!pidfd || !pidfd->isValid())
        return true;
    pollfd entry{pidfd->get(), POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLIN | POLLHUP)) != 0;
}

bool isProtectedPid(qint32 pid)
{
    return pid <= 1 || pid == ::getpid();
}

bool isProtectedProcess(qint32 pid, qint32 ppid, const QString &executableName, const QString &comm)
{
    if (isProtectedPid(pid) || ppid == kernelThreadParent)
        return true;
    for (const QString &name : protectedProcessNames()) {
        if ((!executableName.isEmpty() && executableName == name)
            || (!comm.isEmpty() && comm == name.left(commLength)))
            return true;
    }
    return false;
}

bool isProtectedNow(ProcReader &reader, qint32 pid, const ProcStat &stat)
{
    const std::optional<QString> exe = reader.executablePath(pid);
    return isProtected(stat, exe ? QFileInfo(*exe).fileName() : QString(), reader.comm(pid));
}

// Watches one process's exit for waitForExit; deletes itself when done.
class ExitWatcher final : public QObject
{
public:
    ExitWatcher(std::shared_ptr<const UniqueFd> pidfd, QObject *context, std::function<void(bool)> completion)
        : m_pidfd(std::move(pidfd))
        , m_context(context)
        , m_hasContext(context != nullptr)
        , m_completion(std::move(completion))
    {
    }

    void start(double timeout)
    {
        if (m_pidfd && m_pidfd->isValid()) {
            m_notifier = new QSocketNotifier(m_pidfd->get(), QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this, [this] { finish(true); });
        }
        QTimer::singleShot(qMax(0, int(timeout * 1000.0)), this, [this] { finish(hasExited(m_pidfd.get())); });
        // A process that exited before the watch began is reported on the next turn.
        QTimer::singleShot(0, this, [this] {
            if (hasExited(m_pidfd.get()))
                finish(true);
        });
    }

private:
    void finish(bool exited)
    {
        if (m_finished)
            return;
        m_finished = true;
        if (m_notifier)
            m_notifier->setEnabled(false);
        if (!m_hasContext || m_context)
            m_completion(exited);
        deleteLater();
    }

    std::shared_ptr<const UniqueFd> m_pidfd;
    QPointer<QObject> m_context;
    bool m_hasContext = false;
    std::function<void(bool)> m_completion;
    QSocketNotifier *m_notifier = nullptr;
    bool m_finished = false;
};

} // namespace

const QStringList &protectedProcessNames()
{
    static const QStringList names = {
        // display servers and compositors
        QStringLiteral("Xorg"), QStringLiteral("X"), QStringLiteral("Xwayland"), QStringLiteral("gnome-shell"),
        QStringLiteral("mutter"), QStringLiteral("kwin_wayland"), QStringLiteral("kwin_wayland_wrapper"),
        QStringLiteral("kwin_x11"), QStringLiteral("weston"), QStringLiteral("sway"), QStringLiteral("Hyprland"),
        QStringLiteral("labwc"), QStringLiteral("wayfire"), QStringLiteral("xfwm4"), QStringLiteral("marco"),
        QStringLiteral("muffin"),
        // desktop shells
        QStringLiteral("plasmashell"), QStringLiteral("xfce4-panel"), QStringLiteral("xfdesktop"),
        QStringLiteral("cinnamon"), QStringLiteral("mate-panel"), QStringLiteral("lxqt-panel"),
        QStringLiteral("lxpanel"), QStringLiteral("budgie-panel"),
        // the session bus
        QStringLiteral("dbus-daemon"), QStringLiteral("dbus-broker"), QStringLiteral("dbus-broker-launch"),
        // audio
        QStringLiteral("pipewire"), QStringLiteral("pipewire-pulse"), QStringLiteral("wireplumber"),
        QStringLiteral("pulseaudio"),
        // login and session services
        QStringLiteral("systemd"), QStringLiteral("systemd-logind"), QStringLiteral("elogind"),
        QStringLiteral("seatd"), QStringLiteral("login"), QStringLiteral("gdm"), QStringLiteral("gdm3"),
        QStringLiteral("gdm-session-worker"), QStringLiteral("gdm-wayland-session"),
        QStringLiteral("gdm-x-session"), QStringLiteral("sddm"), QStringLiteral("sddm-helper"),
        QStringLiteral("lightdm"), QStringLiteral("greetd"), QStringLiteral("gnome-session"),
        QStringLiteral("gnome-session-binary"), QStringLiteral("ksmserver"), QStringLiteral("startplasma-wayland"),
        QStringLiteral("startplasma-x11"), QStringLiteral("plasma_session"), QStringLiteral("xfce4-session"),
        QStringLiteral("lxqt-session"), QStringLiteral("mate-session"), QStringLiteral("cinnamon-session"),
    };
    return names;
}

bool isProtected(const ProcStat &stat, const QString &executableName, const QString &comm)
{
    if (stat.isKernelThread())
        return true;
    return isProtectedProcess(stat.pid, stat.ppid, executableName, comm);
}

bool canTerminate(qint32 pid, qint32 ppid, bool kernelThread, uid_t uid, const QString &name)
{
    // The name is either the executable's or the kernel's cut one: compared as both.
    return !kernelThread && !isProtectedProcess(pid, ppid, name, name) && uid == ::getuid();
}

bool canTerminate(qint32 pid, const SysRoot &root)
{
    if (isProtectedPid(pid))
        return false;
    ProcReader reader(root);
    const std::optional<ProcStat> stat = reader.stat(pid);
    if (!stat || isProtectedNow(reader, pid, *stat))
        return false;
    // Root may signal anything; offer only what terminate would do: this user's processes.
    const std::optional<ProcStatus> status = reader.status(pid);
    if (!status || status->uid != ::getuid())
        return false;
    return ::kill(pid, 0) == 0;
}

std::function<bool(qint32)> terminationCheck()
{
    return [](qint32 pid) { return canTerminate(pid); };
}

std::optional<quint64> startTime(qint32 pid, const SysRoot &root)
{
    if (pid <= 0)
        return std::nullopt;
    ProcReader reader(root);
    const std::optional<ProcStat> stat = reader.stat(pid);
    if (!stat)
        return std::nullopt;
    return stat->startTime;
}

std::optional<Target> target(qint32 pid, const SysRoot &root)
{
    if (pid <= 0)
        return std::nullopt;
    // The pidfd first: a start time read after it proves the two name one process.
    std::shared_ptr<const UniqueFd> pidfd = root.isSystem() ? openPidfd(pid) : nullptr;
    if (root.isSystem() && !pidfd && errno != ENOSYS)
        return std::nullopt;
    const std::optional<quint64> start = startTime(pid, root);
    if (!start)
        return std::nullopt;
    return Target{pid, *start, std::move(pidfd)};
}

ProcessTerminationResult terminate(const Target &requested, bool force, const SysRoot &root)
{
    using R = ProcessTerminationResult;
    if (isProtectedPid(requested.pid))
        return R::refused;

    ProcReader reader(root);
    std::optional<ProcStat> stat = reader.stat(requested.pid);
    if (stat && isProtectedNow(reader, requested.pid, *stat))
        return R::refused;
    if (!stat || stat->startTime != requested.startTime)
        return R::gone;

    Target target = requested;
    if (!target.pidfd && root.isSystem()) {
        target.pidfd = openPidfd(target.pid);
        if (!target.pidfd && errno == ESRCH)
            return R::gone;
        // The pid may have been reused between the check above and the open.
        stat = reader.stat(target.pid);
        if (!stat || stat->startTime != requested.startTime)
            return R::gone;
    }

    if (const int error = sendSignal(target, 0); error != 0)
        return error == ESRCH ? R::gone : R::failed;

    // Processes of other users are never signalled, even when running as root.
    const std::optional<ProcStatus> status = reader.status(target.pid);
    if (!status || status->uid != ::getuid())
        return R::failed;

    if (sendSignal(target, force ? SIGKILL : SIGTERM) == 0)
        return force ? R::forceQuitSent : R::quitRequested;

    const int error = sendSignal(target, 0);
    if (error == 0 || error == EPERM)
        return R::failed;
    return R::gone;
}

void waitForExit(const Target &target, double timeout, QObject *context, std::function<void(bool)> completion)
{
    std::shared_ptr<const UniqueFd> pidfd = target.pidfd;
    if (!pidfd) {
        pidfd = openPidfd(target.pid);
        // A pid that now names another process: the target has exited.
        if (pidfd && startTime(target.pid) != target.startTime)
            pidfd.reset();
    }
    auto *watcher = new ExitWatcher(std::move(pidfd), context, std::move(completion));
    watcher->start(timeout);
}

} // namespace Orlicat::ProcessControl
