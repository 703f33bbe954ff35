#include "Intents/WidgetBridge.h"

#include "Core/Format.h"
#include "Intents/WidgetReloader.h"
#include "Shared/ControlKind.h"
#include "fakes/Alerts/EngineFixture.h"
#include "support/QueueGate.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;
using Orlicat::TestSupport::spinUntil;

namespace {

// Records the reloads the bridge asks for, from its worker thread.
class RecordingReloader final : public WidgetReloader
{
public:
    void reloadTimelines(const QString &kind) override { record(QStringLiteral("timelines:") + kind); }
    void reloadControls(const QString &kind) override { record(QStringLiteral("controls:") + kind); }

    QStringList take()
    {
        const QMutexLocker lock(&m_mutex);
        return std::exchange(m_calls, {});
    }

private:
    void record(const QString &call)
    {
        const QMutexLocker lock(&m_mutex);
        m_calls.append(call);
    }

    QMutex m_mutex;
    QStringList m_calls;
};

// A widget host that stops answering: every reload waits at the gate.
class StalledReloader final : public WidgetReloader
{
public:
    explicit StalledReloader(TestSupport::QueueGate gate) : m_gate(std::move(gate)) {}
    void reloadTimelines(const QString &) override { m_gate.hold(); }
    void reloadControls(const QString &) override { m_gate.hold(); }

private:
    const TestSupport::QueueGate m_gate;
};

const QString timelines = QStringLiteral("timelines:OrlicatStatus");
const QString controls = QStringLiteral("controls:OrlicatMuteControl");

struct BridgeFixture
{
    EngineFixture alerts;
    QTemporaryDir temp;
    QString folder = temp.filePath(QStringLiteral("shared"));
    std::shared_ptr<RecordingReloader> reloader = std::make_shared<RecordingReloader>();
    WidgetBridge bridge{folder, reloader};
    int valueCalls = 0;
    std::optional<ProblemEvent> event;

    BridgeFixture()
    {
        PillarStatus cpu = statusOf(Pillar::cpu, AlertLevel::warning);
        cpu.advice = QStringLiteral("Quit Foo");
        alerts.tick({{Pillar::network, statusOf(Pillar::network, AlertLevel::normal)}, {Pillar::cpu, cpu}});
    }

    // One heartbeat `seconds` after the fixture's start; waits for the write.
    void beat(double seconds, std::optional<QDateTime> snoozed = std::nullopt, bool closing = false)
    {
        const auto values = [this] {
            ++valueCalls;
            return QList<WidgetValue>{{"cpu", "Processor", "40%"}};
        };
        bridge.update(*alerts.engine, values, event, snoozed, start.addMSecs(qint64(seconds * 1000)), closing);
        bridge.waitUntilIdle();
        QCoreApplication::processEvents(); // failures come back to the main thread
    }

    void changeEvent(const QString &title)
    {
        event = ProblemEvent{};
        event->title = title;
        event->startedAt = start;
    }

    std::optional<WidgetSnapshot> file() const { return WidgetSnapshot::read(folder); }

    QDateTime start = alerts.clock.now();
};

} // namespace

TEST(WidgetBridge, WritesByPolicyAndReloadsAtMostEveryFiveMinutes)
{
    BridgeFixture f;
    f.beat(0);
    std::optional<WidgetSnapshot> written = f.file();
    ASSERT_TRUE(written);
    EXPECT_EQ(f.reloader->take(), QStringList{timelines}); // no mute set: the control is left alone
    EXPECT_FALSE(written->appClosed);
    EXPECT_EQ(written->activeAdvice, "Quit Foo");
    EXPECT_EQ(written->values.size(), 1);
    ASSERT_EQ(written->pillars.size(), 2);
    EXPECT_EQ(written->pillars[1].id, "cpu");
    EXPECT_EQ(written->pillars[1].symbol, "cpu");
    EXPECT_EQ(written->pillars[1].level, SnapshotLevel::warning);
    EXPECT_EQ(written->pillars[0].symbol, "wifi");
    EXPECT_EQ(f.valueCalls, 1);

    // Nothing changed: no file work, the figures are not even computed.
    f.beat(1);
    EXPECT_EQ(f.valueCalls, 1);

    // A change within the interval: the widget would not read it before it is
    // announced, so nothing is written until then.
    f.changeEvent(QStringLiteral("Slow internet"));
    f.beat(20);
    EXPECT_EQ(f.valueCalls, 1);
    EXPECT_EQ(f.file()->lastEventSentence, std::nullopt);
    EXPECT_TRUE(f.reloader->take().isEmpty());
    f.beat(299);
    EXPECT_EQ(f.valueCalls, 1);
    EXPECT_TRUE(f.reloader->take().isEmpty());
    f.beat(300);
    EXPECT_EQ(f.valueCalls, 2);
    EXPECT_TRUE(f.file()->lastEventSentence->startsWith("Slow internet · "));
    EXPECT_EQ(f.reloader->take(), QStringList{timelines});

    // Quitting: written at once, marked closed, both reloaded.
    f.beat(301, std::nullopt, true);
    EXPECT_TRUE(f.file()->appClosed);
    EXPECT_EQ(f.reloader->take(), (QStringList{timelines, controls}));
}

// The final snapshot at quit has a deadline, what the quit leaves it: a write
// stuck before it (a folder or a host that stopped answering) holds neither
// the quit nor the bridge's end.
TEST(WidgetBridge, TheFinalSnapshotDoesNotWaitForAStuckWrite)
{
    BridgeFixture f;
    const TestSupport::QueueGate gate;
    auto bridge = std::make_unique<WidgetBridge>(f.temp.filePath(QStringLiteral("stalled")),
                                                 std::make_shared<StalledReloader>(gate));
    bridge->update(*f.alerts.engine, {}, std::nullopt, std::nullopt, f.start, false);
    gate.waitUntilHeld();
    // The earlier steps of the quit took all but nothing.
    bridge->setQuitWait(std::chrono::milliseconds(0));
    QElapsedTimer closing;
    closing.start();
    bridge->update(*f.alerts.engine, {}, std::nullopt, std::nullopt, f.start.addSecs(1), true);
    EXPECT_LT(closing.elapsed(), WidgetBridge::quitWait.count()) << "the snapshot waited past the quit's deadline";
    bridge.reset();
    EXPECT_FALSE(gate.heldToTheLimit()) << "the quit waited for the stuck write";
    gate.release();
}

TEST(WidgetBridge, AMuteChangeIsWrittenAndReloadsOnlyTheControl)
{
    BridgeFixture f;
    f.beat(0);
    f.reloader->take();
    const QDateTime until = f.start.addSecs(3600);
    f.beat(10, until);
    EXPECT_EQ(f.file()->snoozedUntil, until);
    EXPECT_EQ(f.reloader->take(), QStringList{controls});
    f.beat(11, until);
    EXPECT_TRUE(f.reloader->take().isEmpty());
    // The mute ends: no deadline differs from the stored one.
    f.beat(12);
    EXPECT_EQ(f.file()->snoozedUntil, std::nullopt);
    EXPECT_EQ(f.reloader->take(), QStringList{controls});
}

TEST(WidgetBridge, AFailedWriteIsTriedAgainAtTheNextHeartbeat)
{
    BridgeFixture f;
    // A file where the folder should be: every write fails.
    QFile blocker(f.folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QStringList failures;
    QObject::connect(&f.bridge, &WidgetBridge::writeFailed, [&](const QString &m) { failures.append(m); });
    const QDateTime until = f.start.addSecs(3600);
    f.beat(0, until);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_TRUE(f.reloader->take().isEmpty()); // nothing is announced for a file that is not there

    ASSERT_TRUE(QFile::remove(f.folder));
    // Nothing changed since, yet the write, its reload and the mute change come again.
    f.beat(1, until);
    ASSERT_TRUE(f.file());
    EXPECT_EQ(f.file()->snoozedUntil, until);
    EXPECT_EQ(f.reloader->take(), (QStringList{timelines, controls}));
    EXPECT_EQ(failures.size(), 1);
}

TEST(WidgetBridge, WithoutAFolderNothingHappens)
{
    EngineFixture alerts;
    auto reloader = std::make_shared<RecordingReloader>();
    WidgetBridge bridge(QString(), reloader);
    int valueCalls = 0;
    bridge.update(*alerts.engine, [&] { ++valueCalls; return QList<WidgetValue>{}; }, std::nullopt,
                  alerts.clock.now().addSecs(60), alerts.clock.now(), true);
    bridge.waitUntilIdle();
    EXPECT_EQ(valueCalls, 0);
    EXPECT_TRUE(reloader->take().isEmpty());
    EXPECT_FALSE(bridge.policy().lastWrite());
}

TEST(WidgetBridge, AdviceComesFromTheFirstProblemThatHasSome)
{
    PillarStatus critical = statusOf(Pillar::memory, AlertLevel::critical);
    PillarStatus warning = statusOf(Pillar::cpu, AlertLevel::warning);
    warning.advice = QStringLiteral("Quit Foo");
    PillarStatus emptyAdvice = statusOf(Pillar::disk, AlertLevel::critical);
    emptyAdvice.advice = QString();
    PillarStatus normal = statusOf(Pillar::network, AlertLevel::normal);
    normal.advice = QStringLiteral("Nothing to do");
    EXPECT_EQ(WidgetBridge::advised({critical, emptyAdvice, warning})->pillar, Pillar::cpu);
    EXPECT_EQ(WidgetBridge::advised({normal, critical}), std::nullopt);
}

// A folder that cannot be written is said once, not at every heartbeat; once
// a write has succeeded, a new failure is said again.
TEST(WidgetBridge, AFolderThatCannotBeWrittenIsSaidOnce)
{
    BridgeFixture f;
    QStringList said;
    f.bridge.onCannotWrite = [&](const QString &message) { said.append(message); };
    const auto block = [&] {
        QFile blocker(f.folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    };
    block();
    for (int second = 0; second < 5; ++second)
        f.beat(second, f.start.addSecs(600 + second)); // every beat has something to write
    EXPECT_EQ(said.size(), 1);

    ASSERT_TRUE(QFile::remove(f.folder));
    f.beat(5, f.start.addSecs(700));
    ASSERT_TRUE(f.file());
    ASSERT_TRUE(QDir(f.folder).removeRecursively());
    block();
    f.beat(6, f.start.addSecs(800));
    f.beat(7, f.start.addSecs(900));
    EXPECT_EQ(said.size(), 2);
}

// The last event's line is looked at every second: within a day and for the
// same event it is not formatted again; the next day or another event is.
TEST(WidgetBridge, TheEventLineIsFormattedOnlyWhenItCanChange)
{
    BridgeFixture f;
    f.changeEvent(QStringLiteral("Slow internet"));
    f.beat(0);
    const std::uint64_t formatted = Format::formattedCount();
    for (int second = 1; second <= 5; ++second)
        f.beat(second);
    EXPECT_EQ(Format::formattedCount(), formatted);

    f.changeEvent(QStringLiteral("Memory low"));
    f.beat(6);
    EXPECT_GT(Format::formattedCount(), formatted);

    const std::uint64_t sameDay = Format::formattedCount();
    f.beat(2 * 86400.0);
    EXPECT_GT(Format::formattedCount(), sameDay);
    EXPECT_TRUE(f.file()->lastEventSentence->startsWith(QStringLiteral("Memory low · ")));
}
