// The X servers tests start beside each other: servers started at the same
// moment, as the test programs run in parallel start theirs, each get a
// display of their own and are reported running only once they serve it.

#include "support/TestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <vector>

using namespace Orlicat;

namespace {

struct Started
{
    bool running = false;
    QString display;
    qint64 processId = 0;
    bool aliveWhenAllUp = false;
};

// Running, not ended and waiting to be reaped.
bool isAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName > 0 && line.size() > afterName + 2 && line.at(afterName + 2) != 'Z';
}

} // namespace

TEST(XvfbServer, ServersStartedTogetherEachServeADisplayOfTheirOwn)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "needs Xvfb (scripts/install-deps)";

    constexpr int count = 4;
    std::vector<Started> started(count);
    std::latch go(count);
    std::latch allUp(count);
    std::latch allLooked(count);
    // Each thread's end as the thread sanitizer can see it, which QThread::wait() is not.
    std::latch ended(count);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back(QThread::create([&, i] {
            {
                go.arrive_and_wait();
                const TestSupport::XvfbServer server;
                Started &mine = started[size_t(i)];
                mine.running = server.isRunning();
                mine.display = server.display();
                mine.processId = server.processId();
                // A server that lost its display to another ends: each looks at
                // its own once all are up, and stays up until all have looked.
                allUp.arrive_and_wait();
                mine.aliveWhenAllUp = mine.processId != 0 && isAlive(mine.processId);
                allLooked.arrive_and_wait();
            }
            ended.count_down();
        }));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        ASSERT_TRUE(thread->wait(60000 * TestSupport::slowdown));
    ended.wait();

    QStringList displays;
    for (const Started &s : started) {
        ASSERT_TRUE(s.running) << "a server started beside others did not run";
        EXPECT_FALSE(displays.contains(s.display)) << s.display.toStdString() << " reported twice";
        displays.append(s.display);
        EXPECT_TRUE(s.aliveWhenAllUp) << "the server said to serve " << s.display.toStdString() << " had ended";
    }
}
