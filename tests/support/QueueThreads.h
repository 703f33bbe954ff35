// What this process's queue threads are doing, as /proc/self/task tells.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>

namespace Orlicat::TestSupport {

// The threads of this process named `name`. A queue's thread takes its
// queue's name before it takes the queue's first item, so a name alone does
// not say the item has begun.
inline QStringList threadsNamed(const QByteArray &name)
{
    QStringList named;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            named.append(task);
    }
    return named;
}

// Whether a thread named `name` sleeps inside a system call. Between taking
// its name and beginning its item a queue's thread only runs, so one that
// sleeps in the kernel is inside its item: work its queue can no longer drop.
inline bool waitsInTheKernel(const QByteArray &name)
{
    const QStringList tasks = threadsNamed(name);
    return std::any_of(tasks.cbegin(), tasks.cend(), [](const QString &task) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        QFile syscall(QStringLiteral("/proc/self/task/%1/syscall").arg(task));
        if (!stat.open(QIODevice::ReadOnly) || !syscall.open(QIODevice::ReadOnly))
            return false;
        // The state follows the name in parentheses, which may hold anything.
        const QByteArray fields = stat.readAll();
        const qsizetype nameEnd = fields.lastIndexOf(')');
        const char state = nameEnd >= 0 && nameEnd + 2 < fields.size() ? fields.at(nameEnd + 2) : '?';
        // "running", or -1 for a sleep outside any call (a page fault).
        const QByteArray call = syscall.readAll().trimmed();
        const bool inCall = !call.isEmpty() && call.at(0) >= '0' && call.at(0) <= '9';
        return (state == 'S' || state == 'D') && inCall;
    });
}

} // namespace Orlicat::TestSupport
