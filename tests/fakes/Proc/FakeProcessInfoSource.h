/*
 * Answers questions about processes from tables that a test fills in, so code that looks up pids
 * runs without real ones. Per-process lookups read the table under one mutex, mostly through
 * find(), and copy the value out, so they may run on a worker thread while the test changes
 * entries through edit(). The counters and the hold flag are atomics and stay outside that mutex.
 */
#pragma once

#include "Platform/Proc/ProcessInfoSource.h"

#include <QHash>
#include <QMutex>
#include <QThread>

#include <atomic>

namespace Orlicat {

// Processes that tests describe by hand; counts the descriptor reads.
class FakeProcessInfoSource final : public ProcessInfoSource
{
public:
    // An entry made with no further settings has task information and nothing else: each other
    // optional reads as unavailable.
    struct Process
    {
        std::optional<ProcTaskInfo> task = ProcTaskInfo{};
        std::optional<ProcBasicInfo> basic;
        std::optional<ProcResourceUsage> usage;
        std::optional<QString> path;
        QString name;
        std::optional<ProcApplication> application;
        std::optional<QString> architecture;
        std::optional<std::vector<std::uint64_t>> descriptors;
        QString unit;
    };

    QHash<qint32, Process> processes;
    QHash<uid_t, QString> users;
    // An empty table is a successful read that found no ports; nullopt stands for a read that
    // failed.
    std::optional<QHash<std::uint64_t, quint16>> listening = QHash<std::uint64_t, quint16>{};
    std::atomic_int descriptorReads = 0;
    std::atomic_int listeningReads = 0;
    std::atomic_int applicationReads = 0;
    std::atomic_bool applicationHeld = false;

    std::optional<ProcTaskInfo> taskInfo(qint32 pid) override { return find(pid, &Process::task); }
    std::optional<ProcBasicInfo> basicInfo(qint32 pid) override { return find(pid, &Process::basic); }
    std::optional<ProcResourceUsage> resourceUsage(qint32 pid) override { return find(pid, &Process::usage); }
    std::optional<QString> userName(uid_t uid) override
    {
        const auto it = users.constFind(uid);
        return it == users.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    std::optional<QString> executablePath(qint32 pid) override { return find(pid, &Process::path); }
    QString executableName(qint32 pid) override
    {
        const QMutexLocker lock(&mutex);
        const auto it = processes.constFind(pid);
        return it == processes.cend() || it->name.isEmpty() ? QStringLiteral("PID %1").arg(pid) : it->name;
    }
    std::optional<ProcApplication> application(qint32 pid) override
    {
        // Working out the application walks every process: as long as the test wants.
        ++applicationReads;
        // The count rises before the wait, so a test can see that a lookup has begun. The mutex is
        // not held here, so edit() still works meanwhile; the lookup goes on within about 5 ms of
        // the flag being cleared.
        while (applicationHeld)
            QThread::msleep(5);
        return find(pid, &Process::application);
    }
    std::optional<QString> architecture(qint32 pid) override { return find(pid, &Process::architecture); }
    std::optional<std::vector<std::uint64_t>> descriptors(qint32 pid) override
    {
        ++descriptorReads;
        return find(pid, &Process::descriptors);
    }
    std::optional<QHash<std::uint64_t, quint16>> listeningTcpPorts() override
    {
        ++listeningReads;
        const QMutexLocker lock(&mutex);
        return listening;
    }
    QString cgroupUnit(qint32 pid) override
    {
        const QMutexLocker lock(&mutex);
        // An unknown pid gives a default entry, hence an empty unit.
        return processes.value(pid).unit;
    }

    // Edits made while a lookup may run on a queue.
    template <typename Edit>
    void edit(Edit &&change)
    {
        // The mutex is not recursive: a change that calls a locking lookup of this object would
        // deadlock. It should touch the fields directly.
        const QMutexLocker lock(&mutex);
        change(*this);
    }

private:
    // The member pointer picks the field, as in find(7, &Process::path). An unknown pid and an
    // unset field both come back as nullopt.
    template <typename T>
    std::optional<T> find(qint32 pid, std::optional<T> Process::*member)
    {
        const QMutexLocker lock(&mutex);
        const auto it = processes.constFind(pid);
        return it == processes.cend() ? std::nullopt : (*it).*member;
    }

    QMutex mutex;
};

} // namespace Orlicat
