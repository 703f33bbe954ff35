/*
 * Feeds an alert engine scripted levels at chosen clock times and compares the callbacks it makes,
 * rendered as short strings, with an expected list. `run` sets the fixture's clock, ticks once per
 * `Step` and passes the recorded calls to `describe`, which writes dates as offsets from the clock
 * reading at the start of that run. Engine state outlives a run, so a second run on the same
 * fixture continues holds, cooldowns and reminders, while its zero moves to wherever the clock was
 * left. Tests that need flags on the status, several pillars at once or replaced callbacks tick
 * the fixture directly.
 */
#include "Alerts/AlertEngine.h"
#include "Settings/SettingsKey.h"

#include "fakes/Alerts/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

using L = AlertLevel;

// One heartbeat of one pillar: seconds after the start, and its level
// (none: the pillar was not evaluated).
struct Step
{
    // Counted from the clock's reading when `run` starts, not from the previous step. A negative
    // value sets the clock back.
    double at;
    std::optional<AlertLevel> level;
};

// Only critical is spelled out, so an expected "began@0" or "alert" with nothing after it stands
// for a level below critical.
QString levelText(AlertLevel level)
{
    return level == L::critical ? QStringLiteral(" critical") : QString();
}

// The calls of one pillar as "<seconds>:<what>", dates relative to the start.
QString describe(const EngineCall &call, const QDateTime &start)
{
    // `secsTo` gives whole seconds, and a negative number for a date before the start, as in
    // "-3480:began@-3600".
    const auto offset = [&](const QDateTime &date) { return QString::number(start.secsTo(date)); };
    if (call.kind == EngineCall::Kind::transition) {
        // Transition calls must carry a notification, because the optional is dereferenced
        // unchecked. Their text has no time, so the expected lists fix their order among the calls
        // but not their moment.
        switch (*call.notification) {
        case NotificationKind::alert: return QStringLiteral("alert") + levelText(call.level);
        case NotificationKind::reminder: return QStringLiteral("reminder");
        case NotificationKind::recovery: return QStringLiteral("recovery");
        }
    }
    QString text = offset(call.date) + QLatin1Char(':');
    // Problem calls must carry a phase, for the same reason.
    switch (call.phase->kind) {
    case ProblemPhase::Kind::began:
        // Two dates appear here: the call's own date and the moment the trouble started.
        // "120:began@0" is a problem dated 120 s whose first bad reading was at 0 s.
        return text + QStringLiteral("began@") + offset(call.phase->since)
            + (call.phase->inCooldown ? QStringLiteral(" cooldown") : QString()) + levelText(call.level);
    case ProblemPhase::Kind::worsened: return text + QStringLiteral("worsened");
    case ProblemPhase::Kind::eased: return text + QStringLiteral("eased");
    case ProblemPhase::Kind::ended: return text + QStringLiteral("ended");
    }
    return {};
}

QStringList run(EngineFixture &f, Pillar pillar, const QList<Step> &steps)
{
    const QDateTime start = f.clock.now();
    // Drops what earlier runs recorded but leaves the engine's state alone, so a follow-up run
    // lists only its own calls.
    f.calls.clear();
    for (const Step &step : steps) {
        // Each time is computed from `start`, so steps don't accumulate, and milliseconds keep
        // fractions of a second.
        f.clock.set(start.addMSecs(qint64(step.at * 1000)));
        PillarStatuses statuses;
        // Without a level the map stays empty, which the engine sees as the pillar having
        // vanished, not as a normal reading.
        if (step.level)
            statuses.insert(pillar, statusOf(pillar, *step.level));
        f.tick(statuses);
    }
    QStringList result;
    for (const EngineCall &call : f.calls)
        result.append(describe(call, start));
    return result;
}

// Ticks every `every` seconds from `from` to `to`, both included.
QList<Step> every(double every, double from, double to, std::optional<AlertLevel> level)
{
    QList<Step> steps;
    // The end is hit exactly because the callers use whole seconds, which a double adds without
    // rounding. If `to` lies off the grid, the last step falls before it.
    for (double at = from; at <= to; at += every)
        steps.append({at, level});
    return steps;
}

} // namespace

TEST(Transitions, HoldsAlertDelayAndEscalations)
{
    struct Case
    {
        const char *name;
        Pillar pillar;
        QList<Step> steps;
        QStringList expected;
        // Written to the settings for each case, also when left at 0. Both 0 and a negative value
        // keep the pillar's own hold: 120 s for the processor, none for memory.
        double alertDelay = 0;
    };
    // Holds run from the first reading of a stretch. In the network case critical starts at 20 s,
    // so "worsened" comes 15 s later, at 35 s. In the 45 s gap case the readings at 100 s and 145
    // s are too far apart, so the processor's 120 s start again at 145 s and end at 265 s; the
    // reading at 255 s is still too early. The cooldown cases show it in force 300 s after the
    // first alert and over at 660 s, without pinning its exact length.
    const QList<Case> cases = {
        {"memory has no hold", Pillar::memory, {{0, L::warning}}, {"0:began@0", "alert"}},
        {"nor has it with alertDelay", Pillar::memory, {{0, L::warning}}, {"0:began@0", "alert"}, 10},
        {"battery has no hold", Pillar::battery, {{0, L::critical}}, {"0:began@0 critical", "alert critical"}},
        {"processor waits 120 s", Pillar::cpu, every(10, 0, 110, L::warning) + QList<Step>{{119, L::warning}, {120, L::warning}},
         {"120:began@0", "alert"}},
        {"alertDelay replaces the processor hold", Pillar::cpu, every(5, 0, 10, L::warning), {"10:began@0", "alert"}, 10},
        {"a negative alertDelay keeps the table", Pillar::cpu, every(10, 0, 110, L::warning), {}, -5},
        {"critical from the start is one began", Pillar::cpu, every(10, 0, 150, L::critical),
         {"120:began@0 critical", "alert critical"}},
        {"worsened counts from the critical stretch", Pillar::network,
         every(5, 0, 15, L::warning) + every(5, 20, 40, L::critical),
         {"15:began@0", "alert", "35:worsened", "alert critical"}},
        {"easing is reported at once, without a notification", Pillar::memory,
         {{0, L::critical}, {1, L::warning}, {2, L::warning}}, {"0:began@0 critical", "alert critical", "1:eased"}},
        {"recovery is reported at once", Pillar::memory, {{0, L::warning}, {5, L::normal}},
         {"0:began@0", "alert", "5:ended", "recovery"}},
        {"a 45 s gap restarts the hold", Pillar::cpu,
         every(10, 0, 100, L::warning) + every(10, 145, 255, L::warning) + QList<Step>{{265, L::warning}},
         {"265:began@145", "alert"}},
        {"a gap of exactly 30 s keeps the hold", Pillar::cpu, every(30, 0, 120, L::warning), {"120:began@0", "alert"}},
        {"a warning within the cooldown is logged, not posted", Pillar::memory,
         {{0, L::warning}, {180, L::normal}, {300, L::warning}, {400, L::normal}, {660, L::warning}},
         {"0:began@0", "alert", "180:ended", "recovery", "300:began@300 cooldown", "400:ended", "recovery",
          "660:began@660", "alert"}},
        {"after the cooldown a warning is posted", Pillar::memory, {{0, L::warning}, {180, L::normal}, {660, L::warning}},
         {"0:began@0", "alert", "180:ended", "recovery", "660:began@660", "alert"}},
        {"the cooldown never holds back a critical level", Pillar::memory,
         {{0, L::warning}, {180, L::normal}, {300, L::critical}},
         {"0:began@0", "alert", "180:ended", "recovery", "300:began@300 critical", "alert critical"}},
        {"a vanished pillar ends without a recovery", Pillar::battery, {{0, L::warning}, {10, std::nullopt}},
         {"0:began@0", "alert", "10:ended"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, since a cooldown or hold left by one case would change the
        // calls of the next.
        EngineFixture f;
        f.defaults->setValue(SettingsKey::alertDelay, c.alertDelay);
        EXPECT_EQ(run(f, c.pillar, c.steps), c.expected);
    }
}

TEST(Transitions, VanishedPillarIsReportedWithAPlaceholder)
{
    EngineFixture f;
    run(f, Pillar::battery, {{0, L::warning}});
    f.calls.clear();
    // The clock has not moved since the warning: a pillar missing from the statuses ends its
    // problem on the very next tick, with no hold.
    f.tick({});
    ASSERT_EQ(f.calls.size(), 1);
    // There is no status left to report, so the call carries a normal level in its place.
    EXPECT_EQ(f.calls[0].level, L::normal);
    EXPECT_EQ(f.calls[0].phase, ProblemPhase::ended());
    // Coming back starts a new episode.
    EXPECT_EQ(run(f, Pillar::battery, {{700, L::warning}}), QStringList({"700:began@700", "alert"}));
}

TEST(Transitions, RemindersRepeatEveryInterval)
{
    struct Case
    {
        const char *name;
        bool enabled;
        double hours;
        QList<Step> steps;
        QStringList expected;
    };
    // The steps sit one second before and exactly on each due time. With an interval of 0.5 raised
    // to one hour, 3599 s and 7199 s stay silent while 3600 s and 7200 s remind. The second
    // reminder counts from the first.
    const QList<Step> hourly = {{0, L::warning}, {1800, L::warning}, {3599, L::warning}, {3600, L::warning},
                                {7199, L::warning}, {7200, L::warning}};
    const QList<Case> cases = {
        {"half an hour counts as one", true, 0.5, hourly, {"0:began@0", "alert", "reminder", "reminder"}},
        {"off by default", false, 0.5, hourly, {"0:began@0", "alert"}},
        {"four hours", true, 4, {{0, L::warning}, {14399, L::warning}, {14400, L::warning}},
         {"0:began@0", "alert", "reminder"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        f.defaults->setValue(SettingsKey::remindersEnabled, c.enabled);
        f.defaults->setValue(SettingsKey::reminderHours, c.hours);
        EXPECT_EQ(run(f, Pillar::memory, c.steps), c.expected);
    }
}

TEST(Transitions, WakeQuietsTheNetworkAndRestartsHolds)
{
    EngineFixture f;
    // The network's hold alone would report at 15 s. The 30 s of quiet after a wake delay that to
    // 30 s, but the problem is still dated from 0 s, so the hold runs on during the quiet.
    f.engine->transitions().systemDidWake(f.clock.now());
    EXPECT_EQ(run(f, Pillar::network, every(5, 0, 40, L::warning)), QStringList({"30:began@0", "alert"}));

    // A processor hold running before sleep starts over after the wake.
    EngineFixture g;
    // Leaves 100 of the processor's 120 s served. Had the wake not cleared them, the next run
    // would report 20 s in; instead the hold starts at its first reading, 10 s, and ends at 130 s.
    // The 10 s between the runs is too short to restart a hold by itself.
    run(g, Pillar::cpu, every(10, 0, 100, L::warning));
    g.engine->transitions().systemDidWake(g.clock.now());
    EXPECT_EQ(run(g, Pillar::cpu, every(10, 10, 130, L::warning)), QStringList({"130:began@10", "alert"}));
}

TEST(Transitions, WallClockSetBackDoesNotFreezeEscalations)
{
    // The hold started before the jump is cleared rather than left in the future.
    EngineFixture f;
    run(f, Pillar::cpu, every(10, 0, 60, L::warning));
    // The clock stands at 60 s when this run starts, so its first reading lies well before the old
    // hold's start. A new hold begins there and lasts the usual 120 s, from -3600 to -3480.
    EXPECT_EQ(run(f, Pillar::cpu, every(10, -3600, -3480, L::warning)), QStringList({"-3480:began@-3600", "alert"}));

    // Reminders resume one interval after the jump, not after the old time comes round again.
    EngineFixture g;
    g.defaults->setValue(SettingsKey::remindersEnabled, true);
    g.defaults->setValue(SettingsKey::reminderHours, 1.0);
    run(g, Pillar::memory, {{0, L::warning}});
    // The alert was posted a day after these readings by the clock. The first reading after the
    // jump posts nothing, and the reminder follows 3600 s later, at -82800.
    EXPECT_EQ(run(g, Pillar::memory, {{-86400, L::warning}, {-82800, L::warning}}), QStringList({"reminder"}));

    // The network's quiet period after a wake lasts at most its 30 s after a jump back.
    EngineFixture h;
    run(h, Pillar::network, {{0, L::normal}});
    h.engine->transitions().systemDidWake(h.clock.now());
    // The quiet is counted anew from the first reading after the jump: -86400 plus 30 s gives
    // -86370. Measured against the old wake time it would have lasted a day.
    EXPECT_EQ(run(h, Pillar::network, every(5, -86400, -86360, L::warning)), QStringList({"-86370:began@-86400", "alert"}));
}

TEST(Transitions, EachPillarReportsItsProblemBeforeItsTransition)
{
    EngineFixture f;
    PillarStatuses statuses;
    for (const Pillar pillar : {Pillar::memory, Pillar::disk, Pillar::battery})
        statuses.insert(pillar, statusOf(pillar, L::critical));
    f.tick(statuses);
    // The order is checked within each pillar, not between pillars. Two calls after a single tick
    // also show that none of the three has a hold.
    for (const Pillar pillar : {Pillar::memory, Pillar::disk, Pillar::battery}) {
        const QList<EngineCall> calls = f.callsOf(pillar);
        ASSERT_EQ(calls.size(), 2);
        EXPECT_EQ(calls[0].kind, EngineCall::Kind::problem);
        EXPECT_EQ(calls[1].kind, EngineCall::Kind::transition);
    }

    // All three vanish in one tick: each ends once, whatever the map's order.
    f.calls.clear();
    f.clock.advance(1);
    f.tick({});
    // Three calls in all means one end for each pillar and no recovery notifications.
    EXPECT_EQ(f.calls.size(), 3);
    for (const Pillar pillar : {Pillar::memory, Pillar::disk, Pillar::battery})
        EXPECT_EQ(f.callsOf(pillar).size(), 1);
}

TEST(Transitions, StateChangesWithoutCallbacks)
{
    EngineFixture f;
    // Records problems in the fixture's own call list, so that reporting can be switched back on
    // later in the test.
    auto onProblem = [&f](const PillarStatus &status, const ProblemPhase &phase, const QDateTime &date) {
        f.calls.append({EngineCall::Kind::problem, status.pillar, status.level, phase, date, std::nullopt});
    };
    // Empty functions remove the callbacks. The engine must accept that and still advance its
    // state, or the next tick would be lost.
    f.engine->transitions().setOnProblem({});
    f.engine->transitions().setOnTransition({});
    f.tick({{Pillar::memory, statusOf(Pillar::memory, L::warning)}});
    EXPECT_TRUE(f.calls.isEmpty());

    // The warning was taken as notified: only its end is reported now.
    f.engine->transitions().setOnProblem(onProblem);
    f.clock.advance(1);
    f.tick({{Pillar::memory, statusOf(Pillar::memory, L::warning)}});
    EXPECT_TRUE(f.calls.isEmpty());
    f.clock.advance(1);
    f.tick({{Pillar::memory, statusOf(Pillar::memory, L::normal)}});
    // The transition callback is still unset, so the recovery notification is not recorded and the
    // end stands alone.
    ASSERT_EQ(f.calls.size(), 1);
    EXPECT_EQ(f.calls[0].phase, ProblemPhase::ended());
}

// The connection's fault through its calms: loss and latency come in spells,
// and a calm shorter than a minute does not end them (one event, one alert, and
// the end dated from the calm's start); an outage ends as soon as the line is
// back; a fault over before its alert was due is recorded if it was critical,
// and a status whose trouble is past is never posted.
TEST(Transitions, AConnectionFaultLastsThroughShortCalms)
{
    // `spell` marks trouble that comes and goes, `outage` trouble that does not, and `past` a
    // spell whose trouble is already over though its level is still raised.
    enum Kind { spell, outage, past };
    struct Span
    {
        double from;
        double to;
        L level;
        Kind kind = spell;
    };
    struct Case
    {
        const char *name;
        QList<Span> spans;
        QStringList expected;
    };
    // In the first case critical returns at 26 s, so "worsened" falls at 41 s. The calm from 46 to
    // 50 s is too short to count, and the calm from 71 s ends the fault once a minute has passed,
    // with the end dated 71 s. In the second case the calm from 21 s is a full minute old at 81 s,
    // so the loss at 82 s starts its own 15 s hold and is reported at 97 s. In the last case the
    // hold ran out while the status was past, so the first live reading, at 21 s, posts the alert.
    const Case cases[] = {
        {"loss with calms of a few seconds is one fault",
         {{0, 20, L::warning}, {21, 25, L::normal}, {26, 45, L::critical}, {46, 50, L::normal}, {51, 70, L::warning},
          {71, 140, L::normal}},
         {"15:began@0", "alert", "41:worsened", "alert critical", "51:eased", "71:ended", "recovery"}},
        {"a calm of a minute ends it, and the next loss is a new fault",
         {{0, 20, L::warning}, {21, 81, L::normal}, {82, 100, L::warning}},
         {"15:began@0", "alert", "21:ended", "recovery", "97:began@82 cooldown"}},
        {"an outage ends when the line is back", {{0, 20, L::critical, outage}, {21, 25, L::normal}},
         {"15:began@0 critical", "alert critical", "21:ended", "recovery"}},
        {"a critical spell over before its alert is recorded", {{0, 8, L::critical}, {9, 80, L::normal}},
         {"9:began@0 critical", "9:ended"}},
        {"an outage over before its alert is recorded", {{0, 8, L::critical, outage}, {9, 10, L::normal}},
         {"9:began@0 critical", "9:ended"}},
        {"a warning over before its alert is not", {{0, 8, L::warning}, {9, 80, L::normal}}, {}},
        {"trouble that is past is not posted", {{0, 4, L::critical}, {5, 20, L::critical, past}, {21, 90, L::normal}},
         {"21:began@0 critical", "21:ended"}},
        {"a spell that resumes is posted once its hold is over",
         {{0, 4, L::critical}, {5, 20, L::critical, past}, {21, 22, L::critical}, {23, 90, L::normal}},
         {"21:began@0 critical", "alert critical", "23:ended", "recovery"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        const QDateTime start = f.clock.now();
        for (const Span &span : c.spans) {
            // One tick a second with both ends included, so neighbouring spans must not share a
            // second.
            for (double at = span.from; at <= span.to; at += 1) {
                f.clock.set(start.addMSecs(qint64(at * 1000)));
                PillarStatus status = statusOf(Pillar::network, span.level);
                // Normal spans keep the default kind and so carry the spell flag too. After an
                // outage that does not delay the end.
                status.comesInSpells = span.kind != outage;
                status.isPast = span.kind == past;
                f.tick({{Pillar::network, status}});
            }
        }
        QStringList calls;
        for (const EngineCall &call : f.calls)
            calls.append(describe(call, start));
        EXPECT_EQ(calls, c.expected);
    }
}
