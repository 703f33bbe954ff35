#include "Platform/Proc/DeadlineReader.h"

#include "Core/LeftWork.h"

#include <QMutex>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

using namespace Orlicat;
using namespace std::chrono_literals;

namespace {

// Reads that wait, for one pid, until the gate opens (at the latest after ten
// seconds, so that a reader that waits for them does not hang the test).
struct Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int entered = 0;

    void pass()
    {
        std::unique_lock lock(mutex);
        ++entered;
        changed.notify_all();
        changed.wait_for(lock, 10s, [&] { return open; });
    }
    void waitForEntered(int count)
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 10s, [&] { return entered >= count; });
    }
    void release()
    {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    int enteredSoFar()
    {
        const std::lock_guard lock(mutex);
        return entered;
    }
};

// The warnings logged while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    static QStringList lines()
    {
        const QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        const QMutexLocker lock(&s_mutex);
        s_lines.append(text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
};

// How often the calling thread has given up the processor so far.
long voluntarySwitchesOfThisThread()
{
    std::ifstream status("/proc/thread-self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

} // namespace

// A read that has not come back by its deadline is left to its thread: the
// caller goes on, reads of other processes go on meanwhile, and that process
// (its pid and start time) is named in the log once and never read again.
TEST(DeadlineReader, LeavesAReadThatMissesItsDeadlineAndSkipsThatProcessFromThenOn)
{
    auto gate = std::make_shared<Gate>();
    DeadlineReader reader(
        [gate](qint32 pid, const char *name) -> std::optional<QByteArray> {
            if (pid == 7)
                gate->pass();
            return QByteArray::number(pid) + '/' + name;
        },
        200ms);
    LogCapture log;

    auto stuck = std::async(std::launch::async, [&] { return reader.read(7, 70, "cmdline"); });
    gate->waitForEntered(1);
    // Another process is read while the first read waits.
    EXPECT_EQ(reader.read(8, 80, "environ"), QByteArray("8/environ"));
    EXPECT_EQ(stuck.get(), std::nullopt);
    EXPECT_TRUE(reader.isSkipped(7, 70));
    EXPECT_FALSE(reader.isSkipped(8, 80));

    // Not read again, not even another file of it, once it could answer.
    gate->release();
    EXPECT_EQ(reader.read(7, 70, "environ"), std::nullopt);
    EXPECT_EQ(gate->enteredSoFar(), 1);
    // Its pid, once another process's, is read.
    EXPECT_EQ(reader.read(7, 71, "cmdline"), QByteArray("7/cmdline"));
    EXPECT_EQ(reader.read(8, 80, "cmdline"), QByteArray("8/cmdline"));

    EXPECT_EQ(log.lines().filter(QStringLiteral("process 7 did not answer")).size(), 1) << log.lines().join('\n').toStdString();
}

// The reads of a batch are handed over at once: the caller sleeps through all
// of them instead of waking for each. A read that misses its deadline skips
// its process as a single read does, and the reads after it are still made.
TEST(DeadlineReader, ReadsABatchInOneHandOverAndGoesOnPastAReadThatMissesItsDeadline)
{
    auto gate = std::make_shared<Gate>();
    DeadlineReader reader(
        [gate](qint32 pid, const char *name) -> std::optional<QByteArray> {
            if (pid == 6)
                gate->pass();
            return QByteArray::number(pid) + '/' + name;
        },
        200ms);
    LogCapture log;

    std::vector<DeadlineReader::Process> many;
    for (qint32 pid = 100; pid < 300; ++pid)
        many.push_back({pid, quint64(pid) * 10});
    const long before = voluntarySwitchesOfThisThread();
    ASSERT_GE(before, 0) << "no /proc/thread-self/status";
    const auto manyResults = reader.readEach(many, "environ");
    const long slept = voluntarySwitchesOfThisThread() - before;
    ASSERT_EQ(manyResults.size(), many.size());
    EXPECT_EQ(manyResults.front(), QByteArray("100/environ"));
    EXPECT_EQ(manyResults.back(), QByteArray("299/environ"));
    // One hand-over; a few more for the mutex at most, never one per read.
    EXPECT_LT(slept, 20);

    using Results = std::vector<std::optional<QByteArray>>;
    EXPECT_EQ(reader.readEach({{5, 50}, {6, 60}, {7, 70}, {8, 80}}, "environ"),
              (Results{QByteArray("5/environ"), std::nullopt, QByteArray("7/environ"), QByteArray("8/environ")}));
    EXPECT_TRUE(reader.isSkipped(6, 60));
    EXPECT_FALSE(reader.isSkipped(7, 70));
    gate->release();
    // A skipped process is left out of later batches.
    EXPECT_EQ(reader.readEach({{6, 60}, {5, 50}}, "cmdline"), (Results{std::nullopt, QByteArray("5/cmdline")}));
    EXPECT_EQ(gate->enteredSoFar(), 1);
    EXPECT_EQ(log.lines().filter(QStringLiteral("process 6 did not answer")).size(), 1) << log.lines().join('\n').toStdString();
}

// The deadline is each read's, not the batch's: slow reads that each come in
// time are all kept, however long the batch takes together.
TEST(DeadlineReader, GivesEachReadOfABatchItsOwnDeadline)
{
    DeadlineReader reader(
        [](qint32 pid, const char *) -> std::optional<QByteArray> {
            // A slow process rather than a wait: the read itself takes this long.
            std::this_thread::sleep_for(400ms);
            return QByteArray::number(pid);
        },
        1000ms);
    using Results = std::vector<std::optional<QByteArray>>;
    EXPECT_EQ(reader.readEach({{1, 10}, {2, 20}, {3, 30}}, "environ"),
              (Results{QByteArray("1"), QByteArray("2"), QByteArray("3")}));
    EXPECT_FALSE(reader.isSkipped(3, 30));
}

// A read given up on is work left running until its thread ends, whether the
// read had begun or its thread had not yet run: either way it is counted out
// again, or the program's end would wait for it in vain.
TEST(DeadlineReader, AReadGivenUpOnIsCountedOutOnceItsThreadEnds)
{
    for (int round = 0; round < 20; ++round) {
        DeadlineReader reader([](qint32 pid, const char *) { return std::optional(QByteArray::number(pid)); }, 0ms);
        reader.read(round + 1, 1, "environ");
    }
    EXPECT_TRUE(LeftWork::waitUntilNone(5s)) << LeftWork::count() << " still counted";
}
