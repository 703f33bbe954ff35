#include "Platform/Proc/DeadlineReader.h"

#include <QMutex>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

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
