/*
 * Registers stall triggers with the kernel and turns their wake-ups into a Qt signal. Each armed
 * trigger keeps its own open descriptor and notifier, because the kernel drops a trigger when its
 * descriptor closes. Triggers that cannot be armed are left out, so the object may hold none and
 * then emits nothing.
 */
#include "Platform/CpuMemory/MemoryPressureEventSource.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace Orlicat {
namespace {

Q_LOGGING_CATEGORY(lcMemoryPressure, "com.ketterby.Orlicat.memory")

constexpr long procSuperMagic = 0x9fa0; // PROC_SUPER_MAGIC

UniqueFd armTrigger(const QByteArray &path, const char *line)
{
    UniqueFd fd(::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return {};
    struct statfs fs = {};
    // Under another root this path may be an ordinary file; checking the file system first keeps
    // the write from altering it.
    if (::fstatfs(fd.get(), &fs) != 0 || long(fs.f_type) != procSuperMagic)
        return {};
    // The kernel takes the trigger with its terminating zero.
    const size_t length = std::strlen(line) + 1;
    ssize_t written;
    do {
        written = ::write(fd.get(), line, length);
    } while (written < 0 && errno == EINTR);
    if (written < 0) {
        qCDebug(lcMemoryPressure) << "pressure trigger refused:" << std::strerror(errno);
        return {};
    }
    return fd;
}

} // namespace

PsiPressureEventSource::PsiPressureEventSource(const SysRoot &root, QObject *parent)
    : MemoryPressureEventSource(parent)
{
    const QByteArray path = QFile::encodeName(root.path(QStringLiteral("/proc/pressure/memory")));
    for (const PsiTrigger &trigger : psiTriggers) {
        UniqueFd fd = armTrigger(path, trigger.line);
        if (!fd)
            continue;
        // A fired trigger reads as an exceptional condition (POLLPRI).
        auto *notifier = new QSocketNotifier(fd.get(), QSocketNotifier::Exception, this);
        const MemoryPressureEvent event = trigger.event;
        connect(notifier, &QSocketNotifier::activated, this, [this, event] {
            Q_EMIT pressureEvent(MemoryPressureEvents(event));
        });
        // The notifier holds only the raw number, so the list must own the descriptor to keep it
        // open.
        m_triggers.push_back(Trigger{std::move(fd), notifier});
    }
}

PsiPressureEventSource::~PsiPressureEventSource()
{
    // Notifiers go before the descriptors they watch.
    for (Trigger &trigger : m_triggers) {
        // Left to QObject, the child notifiers would be deleted in the base destructor, after
        // m_triggers has already closed the descriptors.
        delete trigger.notifier;
        trigger.notifier = nullptr;
    }
}

} // namespace Orlicat
