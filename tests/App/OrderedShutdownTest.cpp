#include "App/OrderedShutdown.h"

#include <QStringList>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace std::chrono_literals;

namespace {

using QuitClock = QuitDeadline::Clock;
using QuitStep = QuitDeadline::Step;

// Every step records its name.
OrderedShutdown::Steps recording(QStringList &log, bool digest)
{
    const auto step = [&log](const char *name) { return [&log, name] { log.append(QString::fromLatin1(name)); }; };
    const auto wait = [&log](const char *name) {
        return [&log, name](std::chrono::milliseconds) { log.append(QString::fromLatin1(name)); };
    };
    OrderedShutdown::Steps steps;
    steps.releaseHotkey = step("hotkey");
    steps.stopStatusTimer = step("timer");
    steps.stopMonitors = step("monitors");
    steps.finishSpeedTests = step("speedtest");
    steps.queueLastWrites = step("queue");
    steps.saveSettings = wait("settings");
    steps.drainSpeedTestStore = wait("store");
    steps.flushEvents = wait("events");
    steps.flushHistory = wait("history");
    steps.flushProcessHistory = wait("processes");
    steps.writeFinalWidgetSnapshot = wait("widget");
    steps.digestEnabled = [digest] { return digest; };
    steps.planDigest = [&log](std::function<void()> done) {
        log.append(QStringLiteral("digest"));
        done();
    };
    return steps;
}

QuitDeadline beganNow()
{
    return QuitDeadline(QuitClock::now());
}

} // namespace

TEST(OrderedShutdown, RunsEveryStepInOrderOnce)
{
    QStringList log;
    OrderedShutdown shutdown(recording(log, true), beganNow());
    const auto outcome = shutdown.run();
    // The writes are all queued first and awaited most missed first.
    EXPECT_EQ(log, (QStringList{"hotkey", "timer", "monitors", "speedtest", "queue", "settings", "store", "events",
                                "history", "processes", "widget", "digest"}));
    EXPECT_TRUE(outcome.digestPlanned);
    EXPECT_TRUE(outcome.digestConfirmed);

    // SIGTERM after the menu's Quit, say: nothing runs twice.
    EXPECT_FALSE(shutdown.run().ran);
    EXPECT_EQ(log.size(), 12);
}

TEST(OrderedShutdown, DigestSwitchedOffPlansNothing)
{
    QStringList log;
    OrderedShutdown shutdown(recording(log, false), beganNow());
    const auto outcome = shutdown.run();
    EXPECT_FALSE(log.contains(QStringLiteral("digest")));
    EXPECT_FALSE(outcome.digestPlanned);
}

TEST(OrderedShutdown, ALateDigestCompletionNeitherBlocksNorHarms)
{
    QStringList log;
    OrderedShutdown::Steps steps = recording(log, true);
    std::function<void()> pending;
    steps.planDigest = [&](std::function<void()> done) { pending = std::move(done); };
    // The quit has 20 ms left for the digest when it comes to it.
    const QuitDeadline quit = beganNow();
    const QuitClock::time_point almostDone = quit.by(QuitStep::digest) - 20ms;
    OrderedShutdown shutdown(std::move(steps), quit, [almostDone] { return almostDone; });
    const auto outcome = shutdown.run();
    EXPECT_TRUE(outcome.digestPlanned);
    EXPECT_FALSE(outcome.digestConfirmed);
    EXPECT_EQ(log.last(), QStringLiteral("widget"));

    // The completion arrives afterwards, from another thread.
    ASSERT_TRUE(pending);
    std::thread late(pending);
    late.join();
}

TEST(OrderedShutdown, EmptyStepsAreSkipped)
{
    OrderedShutdown shutdown({}, beganNow());
    EXPECT_TRUE(shutdown.run().ran);
}

// Steps on a slow disk, on the quit's own clock: each slow step waits all it
// is told it may (it would wait far longer than the whole quit), a quick one
// nothing. Every step is told a share of the one deadline: a slow step
// before it cannot take it, and together they end before the watchdog does.
TEST(OrderedShutdown, EveryWriteGetsItsShareOfTheOneDeadline)
{
    struct Case
    {
        const char *name;
        QList<QuitStep> slow;
    };
    const QList<QuitStep> writes = {QuitStep::settings, QuitStep::speedTests, QuitStep::events,
                                QuitStep::history,  QuitStep::processHistory, QuitStep::widget};
    const Case cases[] = {
        {"every step slow", writes},
        {"only the settings slow", {QuitStep::settings}},
        {"the settings and the events slow", {QuitStep::settings, QuitStep::events}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QuitClock::time_point begun = QuitClock::now();
        const QuitDeadline quit(begun);
        QuitClock::time_point now = begun;
        struct Told
        {
            QuitStep step;
            std::chrono::milliseconds left;
            QuitClock::time_point at;
        };
        std::vector<Told> told;
        const auto sinceBegun = [begun](QuitClock::time_point at) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(at - begun);
        };
        const auto step = [&](QuitStep which) {
            return [&, which](std::chrono::milliseconds left) {
                told.push_back({which, left, now});
                if (c.slow.contains(which))
                    now += left;
            };
        };
        OrderedShutdown::Steps steps;
        steps.saveSettings = step(QuitStep::settings);
        steps.drainSpeedTestStore = step(QuitStep::speedTests);
        steps.flushEvents = step(QuitStep::events);
        steps.flushHistory = step(QuitStep::history);
        steps.flushProcessHistory = step(QuitStep::processHistory);
        steps.writeFinalWidgetSnapshot = step(QuitStep::widget);
        OrderedShutdown(std::move(steps), quit, [&now] { return now; }).run();

        ASSERT_EQ(told.size(), std::size_t(writes.size()));
        for (std::size_t i = 0; i < told.size(); ++i) {
            const Told &t = told[i];
            SCOPED_TRACE(int(t.step));
            EXPECT_EQ(t.step, writes[int(i)]) << "in the order of what a user would miss most";
            // Its share: a reserve at least, whatever came before.
            EXPECT_GE(t.left, QuitDeadline::reserve);
            // Never past its own time, which leaves the later steps theirs.
            EXPECT_LE(sinceBegun(t.at + t.left), sinceBegun(quit.by(t.step)));
        }
        // The settings, slow, cannot take the whole quit.
        EXPECT_LE(told.front().left, QuitDeadline::length - QuitDeadline::reserve * (writes.size() + 1));
        // All ends before the digest's, the stores' closes and the watchdog's time.
        EXPECT_LE(sinceBegun(now), sinceBegun(quit.by(QuitStep::digest)));
        EXPECT_LT(sinceBegun(now), QuitDeadline::length);
    }
}
