#include "Monitors/Processes/ProcessInspector.h"
#include "Platform/Proc/ProcReader.h"
#include "Platform/Proc/ProcessSource.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Orlicat;
using TestSupport::fixtureRoot;

namespace {

// One process, 310, in a /proc tree the test rewrites between passes. Files
// are rewritten in place, so kept descriptors read the new text as they
// would on a real machine.
class OneProcessTree
{
public:
    OneProcessTree() { QDir(m_root.path()).mkpath(QStringLiteral("proc/310")); }

    SysRoot root() const { return SysRoot(m_root.path()); }
    void setStat(quint64 ticks, quint64 startTime, quint64 residentPages, int threads = 1, int parent = 1)
    {
        write("stat", QStringLiteral("310 (tool) S %5 310 310 0 -1 4194304 0 0 0 0 %1 0 0 0 20 0 %4 0 %2 1000 %3 0 0 0\n")
                          .arg(ticks)
                          .arg(startTime)
                          .arg(residentPages)
                          .arg(threads)
                          .arg(parent));
    }
    void setRunTime(quint64 nanoseconds) { write("schedstat", QStringLiteral("%1 0 %2\n").arg(nanoseconds).arg(nanoseconds ? 1 : 0)); }
    // Another process, 310's parent, in the given state.
    void addParent(int pid, char state)
    {
        QDir(m_root.path()).mkpath(QStringLiteral("proc/%1").arg(pid));
        QFile file(m_root.filePath(QStringLiteral("proc/%1/stat").arg(pid)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("%1 (shell) %2 1 %1 %1 0 -1 4194304 0 0 0 0 5 0 0 0 20 0 1 0 3 1000 10 0 0 0\n")
                       .arg(pid)
                       .arg(QLatin1Char(state))
                       .toLatin1());
        QFile status(m_root.filePath(QStringLiteral("proc/%1/status").arg(pid)));
        ASSERT_TRUE(status.open(QIODevice::WriteOnly | QIODevice::Truncate));
        status.write(QStringLiteral("Name:\tshell\nUid:\t%1\t%1\t%1\t%1\n").arg(::geteuid()).toLatin1());
    }
    QString path(const char *name) const { return m_root.filePath(QStringLiteral("proc/310/") + QLatin1String(name)); }
    void setStatus(quint64 rssAnonKb)
    {
        write("status", QStringLiteral("Name:\ttool\nUid:\t%1\t%1\t%1\t%1\nVmRSS:\t%2 kB\nRssAnon:\t%2 kB\n"
                                       "RssFile:\t0 kB\nRssShmem:\t0 kB\n")
                            .arg(::geteuid())
                            .arg(rssAnonKb));
    }
    void setIo(quint64 readBytes, quint64 writeBytes)
    {
        write("io", QStringLiteral("rchar: 0\nwchar: 0\nread_bytes: %1\nwrite_bytes: %2\n").arg(readBytes).arg(writeBytes));
    }

private:
    void write(const char *name, const QString &text)
    {
        QFile file(m_root.filePath(QStringLiteral("proc/310/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toLatin1());
    }
    QTemporaryDir m_root;
};

// How many of this program's descriptors are open on `path`.
int descriptorsOn(const QString &path)
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        count += QFileInfo(fds.filePath(fd)).symLinkTarget() == path ? 1 : 0;
    return count;
}

ProcSample onlySample(ProcProcessSource &source)
{
    std::vector<ProcSample> samples;
    EXPECT_TRUE(source.sampleAll(samples));
    EXPECT_EQ(samples.size(), 1u);
    return samples.empty() ? ProcSample{} : samples.front();
}

// The sample of `pid` among the pass's samples.
ProcSample sampleOf(ProcProcessSource &source, qint32 pid)
{
    std::vector<ProcSample> samples;
    EXPECT_TRUE(source.sampleAll(samples));
    for (const ProcSample &sample : samples)
        if (sample.pid == pid)
            return sample;
    ADD_FAILURE() << "no sample of " << pid;
    return {};
}

} // namespace

TEST(ProcReader, ListsOnlyNumericEntries)
{
    ProcReader reader(fixtureRoot("proc-basic"), 100);
    std::vector<qint32> pids;
    ASSERT_TRUE(reader.listPids(pids));
    std::sort(pids.begin(), pids.end());
    EXPECT_EQ(pids, (std::vector<qint32>{1, 2, 40, 300, 310, 320, 700, 800, 900}));

    ProcReader missing(SysRoot(QStringLiteral("/nonexistent-root")), 100);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.listPids(pids));
    EXPECT_TRUE(pids.empty());
}

TEST(ProcReader, SamplesFixtureProcesses)
{
    ProcReader reader(fixtureRoot("proc-basic"), 100);

    // A name holding ") (" still parses: fields resume after the last ')'.
    const auto tricky = reader.sample(310);
    ASSERT_TRUE(tricky);
    EXPECT_EQ(tricky->startTime, 3100u);
    EXPECT_EQ(tricky->ppid, 300);
    EXPECT_EQ(tricky->uid, 1000u);
    EXPECT_FALSE(tricky->kernelThread);
    EXPECT_EQ(tricky->cpuNanoseconds, 2'000'000'000u); // 200 ticks at 100 per second
    EXPECT_EQ(tricky->footprint, (1000u + 24u) * 1024u);
    EXPECT_EQ(tricky->residentSize, 3000u * 1024u);
    ASSERT_TRUE(tricky->io);
    EXPECT_EQ(tricky->io->readBytes, 100u);
    EXPECT_EQ(tricky->io->writeBytes, 200u);

    // Kernel threads: flagged, no memory, no io.
    const auto kthread = reader.sample(40);
    ASSERT_TRUE(kthread);
    EXPECT_TRUE(kthread->kernelThread);
    EXPECT_EQ(kthread->footprint, 0u);
    EXPECT_EQ(kthread->residentSize, 0u);
    EXPECT_FALSE(kthread->io);

    // Another user's process: io is unreadable, so it has no disk counters.
    const auto other = reader.sample(700);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->uid, 105u);
    EXPECT_FALSE(other->io);

    // A process that vanished after its stat was read yields nothing.
    EXPECT_FALSE(reader.sample(800));
    EXPECT_FALSE(reader.sample(4242));
}

TEST(ProcReader, ParsesMalformedStatAsNothing)
{
    for (const char *text : {"", "12", "12 (x", "12 (x) S", "x (y) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 5",
                             "12 (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ProcReader::parseStat(text));
    }
    const auto ok = ProcReader::parseStat("12 (a b) R 1 1 1 0 -1 0 0 0 0 0 7 3 0 0 20 0 1 0 55");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->utimeTicks, 7u);
    EXPECT_EQ(ok->stimeTicks, 3u);
    EXPECT_EQ(ok->startTime, 55u);
    EXPECT_EQ(ok->virtualBytes, 0u); // a kernel too old to give field 23

    const auto full = ProcReader::parseStat("12 (a) b) S 1 1 1 0 -1 0 10 0 4 0 7 3 0 0 20 0 6 0 55 8192 2 0");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->majorFaults, 4u);
    EXPECT_EQ(full->threadCount, 6);
    EXPECT_EQ(full->startTime, 55u);
    EXPECT_EQ(full->virtualBytes, 8192u);
}

TEST(ProcessInspector, ExecutablePathAndName)
{
    const SysRoot root = fixtureRoot("proc-basic");
    // The kernel's " (deleted)" mark is not part of the path.
    EXPECT_EQ(ProcessInspector::executablePath(310, root), QStringLiteral("/home/u/bin/tricky tool"));
    EXPECT_EQ(ProcessInspector::executableName(310, root), QStringLiteral("tricky tool"));
    // No readable executable: the kernel's name.
    EXPECT_FALSE(ProcessInspector::executablePath(40, root));
    EXPECT_EQ(ProcessInspector::executableName(40, root), QStringLiteral("kworker/0:1-events"));
    // Nothing readable at all.
    EXPECT_FALSE(ProcessInspector::executablePath(4711, root));
    EXPECT_EQ(ProcessInspector::executableName(4711, root), QStringLiteral("PID 4711"));
}

TEST(ProcReader, ReadsARealChildProcess)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ProcReader reader;
    std::optional<ProcSample> sample;
    // The child shows its own name once exec has happened.
    for (int i = 0; i < 200 && ProcessInspector::executableName(child) != QStringLiteral("sleep"); ++i)
        ::usleep(5000);
    sample = reader.sample(child);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->ppid, ::getpid());
    EXPECT_EQ(sample->uid, ::getuid());
    EXPECT_GT(sample->startTime, 0u);
    EXPECT_TRUE(sample->io); // our own process: its io is readable
    EXPECT_EQ(ProcessInspector::executableName(child), QStringLiteral("sleep"));

    std::vector<qint32> pids;
    ASSERT_TRUE(reader.listPids(pids));
    EXPECT_NE(std::find(pids.begin(), pids.end(), child), pids.end());

    // Kept descriptors read the same process again.
    ProcHandles handles;
    ASSERT_TRUE(reader.sample(child, &handles));
    EXPECT_EQ(handles.count(), 3);
    const auto again = reader.sample(child, &handles);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->startTime, sample->startTime);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(reader.sample(child));
    EXPECT_FALSE(reader.sample(child, &handles)); // the kept descriptors of a dead process fail too
    EXPECT_EQ(handles.count(), 0);
    EXPECT_EQ(ProcessInspector::executableName(child), QStringLiteral("PID ") + QString::number(child));
}

// Kept descriptors or none, within any budget, a pass reads the same.
TEST(ProcProcessSource, SamplesAlikeWhateverTheDescriptorBudget)
{
    auto pidsOf = [](ProcProcessSource &source) {
        std::vector<ProcSample> samples;
        EXPECT_TRUE(source.sampleAll(samples));
        std::vector<std::pair<qint32, quint64>> result;
        for (const ProcSample &s : samples)
            result.emplace_back(s.pid, s.cpuNanoseconds);
        std::sort(result.begin(), result.end());
        return result;
    };
    ProcProcessSource none(fixtureRoot("proc-basic"), 100, 0);
    const auto expected = pidsOf(none);
    EXPECT_EQ(expected.size(), 8u); // every process but the one that vanished mid-read
    for (const int budget : {0, 4, 1000}) {
        ProcProcessSource source(fixtureRoot("proc-basic"), 100, budget);
        EXPECT_EQ(pidsOf(source), expected) << budget;
        EXPECT_EQ(pidsOf(source), expected) << budget; // second pass through kept descriptors
    }
    ProcProcessSource missing(SysRoot(QStringLiteral("/nonexistent-root")), 100);
    std::vector<ProcSample> samples;
    EXPECT_FALSE(missing.sampleAll(samples));
}

// Status and io are read again exactly when stat shows the process changed;
// what is carried over meanwhile is what the last read gave.
TEST(ProcProcessSource, RereadsStatusAndIoWhenStatShowsAChange)
{
    for (const int budget : {0, 1000}) { // opened afresh and through kept descriptors alike
        SCOPED_TRACE(budget);
        OneProcessTree tree;
        tree.setStat(10, 5, 100);
        tree.setStatus(400);
        tree.setIo(1, 2);
        ProcProcessSource source(tree.root(), 100, budget);
        ProcSample sample = onlySample(source);
        EXPECT_TRUE(sample.detailsFresh);
        EXPECT_EQ(sample.footprint, 400u * 1024);
        ASSERT_TRUE(sample.io);
        EXPECT_EQ(sample.io->readBytes, 1u);

        // Unchanged stat: the last read stands (a real kernel changes neither file meanwhile).
        tree.setStatus(999);
        tree.setIo(50, 60);
        sample = onlySample(source);
        EXPECT_FALSE(sample.detailsFresh);
        EXPECT_EQ(sample.footprint, 400u * 1024);
        ASSERT_TRUE(sample.io);
        EXPECT_EQ(sample.io->readBytes, 1u);

        // It ran a tick.
        tree.setStat(11, 5, 100);
        sample = onlySample(source);
        EXPECT_TRUE(sample.detailsFresh);
        EXPECT_EQ(sample.cpuNanoseconds, 110'000'000u);
        EXPECT_EQ(sample.footprint, 999u * 1024);
        ASSERT_TRUE(sample.io);
        EXPECT_EQ(sample.io->readBytes, 50u);
        EXPECT_EQ(sample.io->writeBytes, 60u);

        // Its resident pages changed without a tick.
        tree.setStatus(123);
        tree.setStat(11, 5, 101);
        sample = onlySample(source);
        EXPECT_TRUE(sample.detailsFresh);
        EXPECT_EQ(sample.footprint, 123u * 1024);

        // It runs again after sleeping long enough for its kept descriptors to close.
        for (int pass = 0; pass < 8; ++pass)
            onlySample(source);
        tree.setStat(12, 5, 101);
        tree.setStatus(321);
        tree.setIo(70, 80);
        sample = onlySample(source);
        EXPECT_TRUE(sample.detailsFresh);
        EXPECT_EQ(sample.footprint, 321u * 1024);
        ASSERT_TRUE(sample.io);
        EXPECT_EQ(sample.io->readBytes, 70u);

        // Another process under the same pid with the same ticks and pages: nothing carries over.
        tree.setStat(12, 6, 101);
        tree.setStatus(77);
        tree.setIo(0, 5);
        sample = onlySample(source);
        EXPECT_TRUE(sample.detailsFresh);
        EXPECT_EQ(sample.startTime, 6u);
        EXPECT_EQ(sample.footprint, 77u * 1024);
        ASSERT_TRUE(sample.io);
        EXPECT_EQ(sample.io->writeBytes, 5u);
    }
}

// What changes while a process runs less than a tick shows within a bounded number of passes.
TEST(ProcProcessSource, RereadsAnIdleProcessNowAndThen)
{
    OneProcessTree tree;
    tree.setStat(10, 5, 100);
    tree.setStatus(400);
    tree.setIo(1, 2);
    ProcProcessSource source(tree.root(), 100, 1000);
    onlySample(source);
    tree.setIo(3, 4);
    unsigned passes = 0;
    ProcSample sample;
    do {
        sample = onlySample(source);
        ++passes;
    } while (!sample.detailsFresh && passes <= ProcProcessSource::detailsRefreshPasses);
    EXPECT_TRUE(sample.detailsFresh);
    ASSERT_TRUE(sample.io);
    EXPECT_EQ(sample.io->readBytes, 3u);
}

// The refresh reads status and io again only where the process may have run
// since they were read, or its stat shows its resident pages changed. The test
// changes io behind the source's back to show which passes read it.
TEST(ProcProcessSource, RefreshesTheDetailsOnlyOfAProcessThatMayHaveRun)
{
    struct Case
    {
        const char *what;
        int threads;
        quint64 nextRunTime; // 1'000: it has not run
        quint64 nextPages;   // 100: unchanged
        bool rereads;
    };
    for (const Case &c : {Case{"has not run", 1, 1'000, 100, false},
                          Case{"ran less than a tick", 1, 1'500, 100, true},
                          Case{"pages reclaimed while it did not run", 1, 1'000, 90, true},
                          Case{"another thread may have run", 2, 1'000, 100, true}}) {
        SCOPED_TRACE(c.what);
        OneProcessTree tree;
        tree.setStat(10, 5, 100, c.threads);
        tree.setStatus(400);
        tree.setIo(1, 2);
        tree.setRunTime(1'000);
        ProcProcessSource source(tree.root(), 100, 1000);
        // Two rounds of refreshes: the run time the details go with is known after the first.
        for (unsigned pass = 0; pass < 2 * ProcProcessSource::detailsRefreshPasses; ++pass)
            onlySample(source);
        tree.setIo(3, 4);
        tree.setRunTime(c.nextRunTime);
        tree.setStat(10, 5, c.nextPages, c.threads);
        bool reread = false;
        for (unsigned pass = 0; pass <= ProcProcessSource::detailsRefreshPasses && !reread; ++pass)
            reread = onlySample(source).detailsFresh;
        EXPECT_EQ(reread, c.rereads);
        ProcSample sample = onlySample(source);
        ASSERT_TRUE(sample.io);
        EXPECT_EQ(sample.io->readBytes, c.rereads ? 3u : 1u);
    }
}

// A single-threaded process whose run time has not moved keeps its last stat
// (the test rewrites stat behind its back to show which passes read it);
// anything that may change without the process running reads it again.
TEST(ProcProcessSource, SkipsTheStatOfASingleThreadedProcessThatHasNotRun)
{
    struct Case
    {
        const char *what;
        int threads;
        int parent; // 1: there; 7: gone, or as `parentState` says
        int budget;
        bool skips;
        quint64 runTime = 1'000; // 0: a kernel without scheduler statistics
        char parentState = 0;    // 7's state when it is there
    };
    for (const Case &c : {Case{"idle, single-threaded", 1, 1, 1000, true},
                          Case{"another thread may have run", 2, 1, 1000, false},
                          Case{"its parent has gone", 1, 7, 1000, false},
                          Case{"no room for a second descriptor", 1, 1, 1, false},
                          Case{"no scheduler statistics: the run time reads 0", 1, 1, 1000, false, 0},
                          Case{"its parent sleeps", 1, 7, 1000, true, 1'000, 'S'},
                          Case{"its parent has ended, not yet reaped", 1, 7, 1000, false, 1'000, 'Z'}}) {
        SCOPED_TRACE(c.what);
        OneProcessTree tree;
        if (c.parentState)
            tree.addParent(c.parent, c.parentState);
        const auto sample = [&](ProcProcessSource &source) {
            return c.parentState ? sampleOf(source, 310) : onlySample(source);
        };
        tree.setStat(10, 5, 100, c.threads, c.parent);
        tree.setStatus(400);
        tree.setIo(1, 2);
        tree.setRunTime(c.runTime);
        ProcProcessSource source(tree.root(), 100, c.budget);
        sample(source);
        sample(source); // the run time is known from here on
        tree.setStat(20, 5, 100, c.threads, c.parent);
        unsigned skipped = 0;
        for (unsigned pass = 0; pass < ProcProcessSource::detailsRefreshPasses; ++pass)
            skipped += sample(source).cpuNanoseconds == 100'000'000u ? 1 : 0;
        if (c.skips) {
            // A process that does not run holds one descriptor (a pinned kernel page), on its schedstat.
            sample(source);
            EXPECT_EQ(descriptorsOn(tree.path("stat")) + descriptorsOn(tree.path("schedstat")), 1);
            EXPECT_EQ(descriptorsOn(tree.path("schedstat")), 1);
            // Read again within one round of refreshes all the same.
            EXPECT_GT(skipped, 0u);
            EXPECT_LT(skipped, ProcProcessSource::detailsRefreshPasses);
            EXPECT_EQ(sample(source).cpuNanoseconds, 200'000'000u);
        } else {
            EXPECT_EQ(skipped, 0u);
        }
        // It ran.
        tree.setStat(30, 5, 100, c.threads, c.parent);
        tree.setRunTime(c.runTime ? 2'000 : 0);
        EXPECT_EQ(sample(source).cpuNanoseconds, 300'000'000u);
    }
}

// /proc is listed again only once a pid has been handed out since the last
// listing (the fifth field of loadavg); an ended process drops out either way.
TEST(ProcProcessSource, ListsProcessesAgainOnlyAfterANewPid)
{
    for (const bool withLoadavg : {true, false}) {
        SCOPED_TRACE(withLoadavg ? "loadavg" : "no loadavg");
        QTemporaryDir root;
        const auto write = [&](const QString &name, const QString &text) {
            QDir(root.path()).mkpath(QFileInfo(root.filePath(name)).path());
            QFile file(root.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text.toLatin1());
        };
        const auto addProcess = [&](int pid) {
            write(QStringLiteral("proc/%1/stat").arg(pid),
                  QStringLiteral("%1 (tool) S 1 %1 %1 0 -1 4194304 0 0 0 0 10 0 0 0 20 0 1 0 5 1000 100 0 0 0\n").arg(pid));
            write(QStringLiteral("proc/%1/status").arg(pid),
                  QStringLiteral("Name:\ttool\nUid:\t%1\t%1\t%1\t%1\nVmRSS:\t4 kB\n").arg(::geteuid()));
        };
        const auto setLastPid = [&](int pid) {
            if (withLoadavg)
                write(QStringLiteral("proc/loadavg"), QStringLiteral("0.00 0.01 0.05 1/90 %1\n").arg(pid));
        };
        const auto pids = [](ProcProcessSource &source) {
            std::vector<ProcSample> samples;
            EXPECT_TRUE(source.sampleAll(samples));
            std::vector<qint32> result;
            for (const ProcSample &sample : samples)
                result.push_back(sample.pid);
            return result;
        };
        addProcess(310);
        setLastPid(310);
        // No kept descriptors: a test tree's files stay readable through one after they are removed.
        ProcProcessSource source(SysRoot(root.path()), 100, 0);
        EXPECT_EQ(pids(source), std::vector<qint32>{310});

        addProcess(311);
        EXPECT_EQ(pids(source), (withLoadavg ? std::vector<qint32>{310} : std::vector<qint32>{310, 311}));
        setLastPid(311);
        EXPECT_EQ(pids(source), (std::vector<qint32>{310, 311}));

        QDir(root.filePath(QStringLiteral("proc/310"))).removeRecursively();
        EXPECT_EQ(pids(source), std::vector<qint32>{311});
    }
}
