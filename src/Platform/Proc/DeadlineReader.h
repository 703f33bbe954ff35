#pragma once

#include "Platform/SysRoot.h"

#include <QByteArray>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Orlicat {

// Reads the files of a process that wait on the process's own memory
// (environ, cmdline, maps): the kernel takes its memory-map lock for them, and
// a process stuck in a page fault (a hung network or FUSE mount) holds that
// lock for as long as it is stuck. Each read gets a deadline; one that misses
// it is left to its thread, and that process (by pid and start time) is not
// read again. Thread-safe.
class DeadlineReader final
{
public:
    // Reads below /proc/<pid>; none when unreadable.
    using ReadFunction = std::function<std::optional<QByteArray>(qint32 pid, const char *name)>;

    static constexpr std::chrono::milliseconds defaultDeadline{2000};

    explicit DeadlineReader(SysRoot root = {}, std::chrono::milliseconds deadline = defaultDeadline);
    DeadlineReader(ReadFunction read, std::chrono::milliseconds deadline = defaultDeadline);
    // Never waits: a read still running ends by itself, or with the program.
    ~DeadlineReader();

    DeadlineReader(const DeadlineReader &) = delete;
    DeadlineReader &operator=(const DeadlineReader &) = delete;

    // /proc/<pid>/<name>; none when unreadable, when it has not come within
    // the deadline, and for a process that once missed it.
    std::optional<QByteArray> read(qint32 pid, quint64 startTime, const char *name);
    // A process by pid and start time.
    struct Process
    {
        qint32 pid = 0;
        quint64 startTime = 0;
    };
    // The same file of each process, read one after another by one thread
    // woken once, each read with its own deadline: a read that misses it
    // skips that process as read() does, and the others are still read.
    // The results come in the order of `processes`.
    std::vector<std::optional<QByteArray>> readEach(const std::vector<Process> &processes, const char *name);
    // Whether this process once missed the deadline.
    bool isSkipped(qint32 pid, quint64 startTime) const;

    // The one reader of this machine's /proc, shared by all who read it, so
    // that a stuck process is waited for once.
    static std::shared_ptr<DeadlineReader> system();
    // The reader for `root`: the shared one for this machine, else a new one.
    static std::shared_ptr<DeadlineReader> forRoot(const SysRoot &root);

private:
    struct Worker;
    std::shared_ptr<Worker> idleWorker();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Orlicat
