#include "App/OrderedShutdown.h"

#include <QStringList>

#include <thread>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Every step records its name.
OrderedShutdown::Steps recording(QStringList &log, bool digest)
{
    const auto step = [&log](const char *name) { return [&log, name] { log.append(QString::fromLatin1(name)); }; };
    OrderedShutdown::Steps steps;
    steps.releaseHotkey = step("hotkey");
    steps.stopStatusTimer = step("timer");
    steps.stopMonitors = step("monitors");
    steps.digestEnabled = [digest] { return digest; };
    steps.planDigest = [&log](std::function<void()> done) {
        log.append(QStringLiteral("digest"));
        done();
    };
    steps.writeFinalWidgetSnapshot = step("widget");
    steps.flushHistory = step("history");
    steps.finishSpeedTests = step("speedtest");
    steps.drainSpeedTestStore = step("store");
    return steps;
}

} // namespace

TEST(OrderedShutdown, RunsEveryStepInOrderOnce)
{
    QStringList log;
    OrderedShutdown shutdown(recording(log, true));
    const auto outcome = shutdown.run();
    EXPECT_EQ(log, (QStringList{"hotkey", "timer", "monitors", "digest", "widget", "history", "speedtest", "store"}));
    EXPECT_TRUE(outcome.digestPlanned);
    EXPECT_TRUE(outcome.digestConfirmed);

    // SIGTERM after the menu's Quit, say: nothing runs twice.
    EXPECT_FALSE(shutdown.run().ran);
    EXPECT_EQ(log.size(), 8);
}

TEST(OrderedShutdown, DigestSwitchedOffPlansNothing)
{
    QStringList log;
    OrderedShutdown shutdown(recording(log, false));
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
    OrderedShutdown shutdown(std::move(steps), std::chrono::milliseconds(20));
    const auto outcome = shutdown.run();
    EXPECT_TRUE(outcome.digestPlanned);
    EXPECT_FALSE(outcome.digestConfirmed);
    EXPECT_EQ(log.last(), QStringLiteral("store"));

    // The completion arrives afterwards, from another thread.
    ASSERT_TRUE(pending);
    std::thread late(pending);
    late.join();
}

TEST(OrderedShutdown, EmptyStepsAreSkipped)
{
    OrderedShutdown shutdown({});
    EXPECT_TRUE(shutdown.run().ran);
}
