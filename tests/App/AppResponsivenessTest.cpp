#include "App/AppResponsiveness.h"

#include "Monitors/Processes/ResponsivenessTracker.h"
#include "Platform/Display/WindowPinger.h"
#include "Platform/Proc/ProcReader.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <mutex>

#include <unistd.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

using Answers = std::optional<QHash<qint32, bool>>;

// Answers each pass from a script (the last answer repeats); can hold a
// pass until the test lets it go.
class ScriptedPinger final : public WindowPinger
{
public:
    Answers ping(qint32, std::chrono::milliseconds) override
    {
        if (holds) {
            ++held;
            gate.acquire();
        }
        const std::lock_guard lock(mutex);
        ++calls;
        return script.size() > 1 ? script.takeFirst() : script.value(0);
    }
    std::mutex mutex;
    QList<Answers> script;
    std::atomic<int> calls = 0;
    std::atomic<bool> holds = false;
    std::atomic<int> held = 0; // passes that reached the gate
    QSemaphore gate;
};

ProcessKey key(qint32 pid)
{
    return ProcessKey{pid, ProcReader().stat(pid).value().startTime};
}

} // namespace

TEST(ResponsivenessTracker, TwoFailuresInARowMakeAnApplicationUnresponsive)
{
    const ProcessKey a{10, 1}, b{20, 1};
    struct Pass
    {
        QHash<ProcessKey, bool> results;
        QSet<ProcessKey> expected;
    };
    const QList<Pass> passes{
        {{{a, false}, {b, true}}, {}},
        {{{a, false}, {b, false}}, {a}},
        {{{a, false}, {b, true}}, {a}}, // b's count restarts
        {{{a, true}, {b, false}}, {}},
        {{{b, false}}, {b}},
        {{}, {}}, // b quit: dropped from the counts
        {{{b, false}}, {}},
    };
    ResponsivenessTracker tracker;
    for (qsizetype i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tracker.record(passes[i].results), passes[i].expected);
    }
}

// A hung application is published at its second failed pass and leaves at
// its first answer; equal sets are not published again, and switching off
// when nothing hangs publishes nothing.
TEST(AppResponsiveness, PublishesChangesOfTheUnresponsiveSet)
{
    auto pinger = std::make_shared<ScriptedPinger>();
    const qint32 parent = qint32(::getppid());
    pinger->script = {QHash<qint32, bool>{{parent, false}}, QHash<qint32, bool>{{parent, false}},
                      QHash<qint32, bool>{{parent, false}}, QHash<qint32, bool>{{parent, true}}};
    AppResponsiveness detector(pinger, {}, std::chrono::milliseconds(30));
    QList<QSet<ProcessKey>> published;
    detector.onChange = [&](const QSet<ProcessKey> &set) { published.append(set); };
    detector.setEnabled(true);
    detector.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return pinger->calls >= 6; }));
    EXPECT_EQ(published, (QList<QSet<ProcessKey>>{{key(parent)}, {}}));

    detector.setEnabled(false);
    detector.setEnabled(false);
    EXPECT_EQ(published.size(), 2);
}

// Switching off while a pass is in flight publishes the empty set at once;
// the late answers publish nothing.
TEST(AppResponsiveness, LateAnswersAfterSwitchingOffAreDropped)
{
    auto pinger = std::make_shared<ScriptedPinger>();
    const qint32 parent = qint32(::getppid());
    pinger->script = {QHash<qint32, bool>{{parent, false}}};
    AppResponsiveness detector(pinger, {}, std::chrono::milliseconds(30));
    QList<QSet<ProcessKey>> published;
    detector.onChange = [&](const QSet<ProcessKey> &set) { published.append(set); };
    detector.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return !published.isEmpty(); }));

    pinger->holds = true;
    const int before = pinger->calls;
    ASSERT_TRUE(spinUntil([&] { return pinger->held > 0; })); // the next pass is now held
    detector.setEnabled(false);
    EXPECT_EQ(published, (QList<QSet<ProcessKey>>{{key(parent)}, {}}));
    pinger->gate.release(10);
    ASSERT_TRUE(spinUntil([&] { return pinger->calls > before; }));
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(published.size(), 2);
    EXPECT_TRUE(detector.unresponsive().isEmpty());
}

// A display that cannot be asked (a Wayland session): nothing is reported,
// and a set published before is emptied once.
TEST(AppResponsiveness, NothingIsReportedWhereNothingCanBeAsked)
{
    auto pinger = std::make_shared<ScriptedPinger>();
    const qint32 parent = qint32(::getppid());
    pinger->script = {QHash<qint32, bool>{{parent, false}}, QHash<qint32, bool>{{parent, false}}, std::nullopt};
    AppResponsiveness detector(pinger, {}, std::chrono::milliseconds(30));
    QList<QSet<ProcessKey>> published;
    detector.onChange = [&](const QSet<ProcessKey> &set) { published.append(set); };
    detector.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return pinger->calls >= 5; }));
    EXPECT_EQ(published, (QList<QSet<ProcessKey>>{{key(parent)}, {}}));
    EXPECT_FALSE(detector.isAvailable());
}
