// Children that QProcess starts between two threads' hand-offs. The
// thread-checked build must still see the hand-offs as ordered (a start it
// cannot follow makes every later access look like a race, which fails this
// test there), and each child must start, fail to start and end as QProcess
// tells, whichever way the build starts it.

#include <QProcess>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct ChildCase
{
    const char *what;
    QString program;
    QStringList arguments;
    bool modified;
    QProcess::ProcessError error; // UnknownError: it starts
    int exitCode;
    QByteArray output;
};

// Two threads that take turns with a counter, each turn handed over under a lock.
class Turns
{
public:
    Turns()
        : m_other([this] {
            for (;;) {
                std::unique_lock locked(m_lock);
                m_turnChanged.wait(locked, [this] { return m_othersTurn || m_done; });
                if (m_done)
                    return;
                ++m_counter;
                m_othersTurn = false;
                m_turnChanged.notify_all();
            }
        })
    {
    }
    ~Turns()
    {
        {
            const std::lock_guard locked(m_lock);
            m_done = true;
        }
        m_turnChanged.notify_all();
        m_other.join();
    }
    Turns(const Turns &) = delete;
    Turns &operator=(const Turns &) = delete;

    // The other thread's turn, then this thread's, outside the lock.
    int takeTurn()
    {
        {
            std::unique_lock locked(m_lock);
            m_othersTurn = true;
            m_turnChanged.notify_all();
            m_turnChanged.wait(locked, [this] { return !m_othersTurn; });
        }
        return ++m_counter;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_turnChanged;
    bool m_othersTurn = false;
    bool m_done = false;
    int m_counter = 0;
    std::thread m_other;
};

} // namespace

TEST(ChildProcessStart, ChildrenStartBetweenOrderedHandOffsAndEndAsTold)
{
    const QList<ChildCase> cases = {
        {"exits with output", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo started; exit 3")},
         false, QProcess::UnknownError, 3, "started\n"},
        {"with a modifier", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo modified")}, true,
         QProcess::UnknownError, 0, "modified\n"},
        {"no such program", QStringLiteral("/nonexistent/program"), {}, false, QProcess::FailedToStart, 0, {}},
    };
    Turns turns;
    int expectedCounter = 0;
    for (int round = 0; round < 2; ++round) {
        for (const ChildCase &child : cases) {
            SCOPED_TRACE(child.what);
            expectedCounter += 2;
            EXPECT_EQ(turns.takeTurn(), expectedCounter);
            QProcess process;
            if (child.modified)
                process.setChildProcessModifier([] {});
            process.start(child.program, child.arguments);
            if (child.error == QProcess::FailedToStart) {
                EXPECT_FALSE(process.waitForStarted());
                EXPECT_EQ(process.error(), QProcess::FailedToStart);
                continue;
            }
            ASSERT_TRUE(process.waitForFinished(30'000)) << process.errorString().toStdString();
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), child.exitCode);
            EXPECT_EQ(process.readAllStandardOutput(), child.output);
        }
    }
}
