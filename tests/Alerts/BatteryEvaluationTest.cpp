/*
 * Checks what the alert engine says about a battery: level, summary, message, advice, action and
 * blamed process for a given BatteryReading. Small helpers build readings and sample histories,
 * the static BatteryEvaluator functions are tested on them directly, and the same readings then go
 * through batteryStatus to show how separate findings combine. Histories are aged against a now,
 * so the samples and the evaluation must be given the same one. Tests change one reading step by
 * step, which means that later expectations rest on fields set earlier and steps can't be
 * reordered freely.
 */
#include "Alerts/AlertEngine.h"
#include "Alerts/BatteryEvaluator.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"

#include "fakes/Alerts/EngineFixture.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Orlicat;

namespace {

using L = AlertLevel;

// Samples at the given ages in seconds (oldest first) with their values.
QList<Sample> samples(const QDateTime &now, std::initializer_list<std::pair<double, double>> agesAndValues)
{
    // The first field of each sample is its position, since the size is read before the append.
    // Ages become whole milliseconds before now, so an age of 0.5 would lie 500 ms back.
    QList<Sample> result;
    for (const auto &[age, value] : agesAndValues)
        result.append({int(result.size()), now.addMSecs(qint64(-age * 1000)), value});
    return result;
}

// Five samples over the last 160 s, all with `value` but the last with `last`.
QList<Sample> window(const QDateTime &now, double value, double last)
{
    // Four of the five samples carry the value, a share of 80 %, and the median equals it too: -3
    // with a last 0 sorts to -3, -3, -3, -3, 0. The span of 160 s clears the 144 s minimum tested
    // below.
    return samples(now, {{160, value}, {120, value}, {80, value}, {40, value}, {0, last}});
}

BatteryReading onBattery(double percent)
{
    // Both fields are needed: without hasPercent the charge counts as unknown, whatever percent
    // holds.
    BatteryReading reading = emptyBatteryReading();
    reading.hasPercent = true;
    reading.percent = percent;
    return reading;
}

BatteryReading plugged(double percent, int adapter = 60)
{
    // Charging is left as the empty reading has it, so a test that wants the charging summary sets
    // isCharging itself.
    BatteryReading reading = onBattery(percent);
    reading.externalPower = true;
    reading.adapterWatts = adapter;
    return reading;
}

QString losing(const QString &percent)
{
    // The escapes are no-break spaces around a middle dot. Ordinary spaces would look the same in
    // an editor but fail the comparison.
    return QStringLiteral("On power, losing charge\u00A0\u00B7\u00A0") + percent;
}

} // namespace

TEST(BatteryStatus, WalksThroughTheLevelsWithTheirTexts)
{
    // All steps share one engine, so the final jump from 3 % to 40 % also shows that a critical
    // level does not stick.
    EngineFixture f;
    struct Step
    {
        double percent;
        L level;
    };
    // With the default limit 15: 15 % a warning, 7.6 % a warning, 7.5 % critical.
    const Step steps[] = {{50, L::normal}, {15.1, L::normal}, {15, L::warning}, {7.6, L::warning},
                          {7.5, L::critical}, {3, L::critical}, {40, L::normal}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.percent);
        const PillarStatus status = f.engine->battery().batteryStatus(onBattery(step.percent), std::nullopt, f.clock.now());
        // The text has no decimals while the level uses the exact charge: 15.1 and 15 print alike,
        // but only 15 is a warning.
        const QString percent = Format::number(step.percent, 0) + QLatin1Char('%');
        EXPECT_EQ(status.pillar, Pillar::battery);
        EXPECT_EQ(status.level, step.level);
        EXPECT_EQ(status.summary, QStringLiteral("On battery · %1").arg(percent));
        // Title and message are filled in at the normal level too, so the level has to tell
        // whether they apply.
        EXPECT_EQ(status.title, QStringLiteral("Battery is low"));
        EXPECT_EQ(status.message, QStringLiteral("%1 remaining. Plug in soon.").arg(percent));
    }
}

TEST(BatteryStatus, SummaryByPowerState)
{
    EngineFixture f;
    const QDateTime now = f.clock.now();

    // On external power the level is normal whatever the charge.
    BatteryReading reading = plugged(3);
    PillarStatus status = f.engine->battery().batteryStatus(reading, std::nullopt, now);
    EXPECT_EQ(status.level, L::normal);
    EXPECT_EQ(status.summary, QStringLiteral("On power · 3%"));
    EXPECT_EQ(status.message, QStringLiteral("3% remaining. Plug in soon."));

    // External power is still on here, so the charging wording takes precedence over the on-power
    // one.
    reading.isCharging = true;
    EXPECT_EQ(f.engine->battery().batteryStatus(reading, std::nullopt, now).summary, QStringLiteral("Charging · 3%"));

    reading = onBattery(64);
    // A known remaining time turns the summary round: the charge comes first, the time left
    // replaces the words "On battery", and the power saver note goes last.
    reading.minutesRemaining = 135;
    reading.isLowPowerMode = true;
    EXPECT_EQ(f.engine->battery().batteryStatus(reading, std::nullopt, now).summary,
              QStringLiteral("64% · %1 left · Power\u00A0Saver").arg(Format::duration(135)));

    // Without a known charge the level stays normal.
    reading = onBattery(2);
    // The percent field still holds 2, which would be critical if it were read.
    reading.hasPercent = false;
    EXPECT_EQ(f.engine->battery().batteryStatus(reading, std::nullopt, now).level, L::normal);
}

TEST(BatteryTips, PowerWindowNeedsThreeSamplesOverAtLeast144Seconds)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // Two samples fail despite a span of 150 s, and three fail at 140 s; the window needs both
    // conditions, with 144 s included. In the last case the sample 180 s old still counts and the
    // one 400 s old does not.
    EXPECT_FALSE(BatteryEvaluator::powerWindow(samples(now, {{150, 1}, {0, 1}}), now));
    EXPECT_FALSE(BatteryEvaluator::powerWindow(samples(now, {{140, 1}, {70, 1}, {0, 1}}), now));
    EXPECT_EQ(BatteryEvaluator::powerWindow(samples(now, {{144, 1}, {70, 1}, {0, 1}}), now)->size(), 3);
    // Older samples do not count.
    EXPECT_EQ(BatteryEvaluator::powerWindow(samples(now, {{400, 1}, {180, 1}, {90, 1}, {0, 1}}), now)->size(), 3);

    // An empty list has no median. An odd count gives the middle value after sorting, an even
    // count the mean of the middle two, here (2 + 3) / 2.
    EXPECT_EQ(BatteryEvaluator::median({}), std::nullopt);
    EXPECT_EQ(BatteryEvaluator::median({3, 1, 2}), 2.0);
    EXPECT_EQ(BatteryEvaluator::median({4, 1, 3, 2}), 2.5);
}

TEST(BatteryTips, ChargerShortfall)
{
    EngineFixture f;
    const QDateTime now = f.clock.now();
    BatteryReading reading = plugged(50);
    reading.systemWattsHistory = window(now, 51, 51); // 85 % of 60 W
    reading.wattsHistory = window(now, -3, 0);        // discharging in 4 of 5 samples

    // Two conditions have to hold together: a draw of at least 85 % of the adapter's rating, 0.85
    // × 60 = 51 W, and a battery that discharges in enough of the samples. The cases at the end
    // break one at a time.
    const std::optional<BatteryEvaluator::Shortfall> shortfall = BatteryEvaluator::chargerShortfall(reading, now);
    ASSERT_TRUE(shortfall);
    EXPECT_EQ(shortfall->adapter, 60);
    PillarStatus status = f.engine->battery().batteryStatus(reading, std::nullopt, now);
    // A shortfall changes the summary and the advice but leaves the level normal.
    EXPECT_EQ(status.level, L::normal);
    EXPECT_EQ(status.summary, losing(QStringLiteral("50%")));
    EXPECT_EQ(status.advice, QStringLiteral("The computer is using about 51 W, more than the 60 W charger can supply, "
                                            "so the battery covers the rest. A more powerful charger, or another "
                                            "cable, keeps up."));

    // With a worn battery too, the shortfall comes first.
    reading.healthPercent = 80; // exactly at the limit
    // Findings are joined by a single space into one string, so each advice text has to read as
    // complete sentences.
    status = f.engine->battery().batteryStatus(reading, std::nullopt, now);
    EXPECT_EQ(status.advice, BatteryEvaluator::shortfallAdvice(*shortfall) + QLatin1Char(' ')
                                 + QStringLiteral("This battery now holds about 80% of its original charge, so it runs "
                                                  "for less time."));

    // Halves round away from zero.
    EXPECT_TRUE(BatteryEvaluator::shortfallAdvice({52.5, 60}).contains(QStringLiteral("about 53 W")));

    // 50.9 W is about 84.8 % of 60 W, just short of the share needed.
    reading.systemWattsHistory = window(now, 50.9, 50.9);
    EXPECT_FALSE(BatteryEvaluator::chargerShortfall(reading, now));
    // The draw is put back first so that only the battery samples decide. Three of five
    // discharging is too few, though their median is still -3.
    reading.systemWattsHistory = window(now, 51, 51);
    reading.wattsHistory = samples(now, {{160, -3}, {120, -3}, {80, -3}, {40, 0}, {0, 0}});
    EXPECT_FALSE(BatteryEvaluator::chargerShortfall(reading, now));
    // Too short a history gives no test at all.
    reading.wattsHistory = samples(now, {{140, -3}, {70, -3}, {0, -3}});
    EXPECT_FALSE(BatteryEvaluator::chargerShortfall(reading, now));
}

TEST(BatteryTips, ChargeDropOnPower)
{
    EngineFixture f;
    const QDateTime now = f.clock.now();
    BatteryReading reading = plugged(50);
    // Eleven minutes on power are enough; the last case shows that nine are not.
    reading.externalPowerSince = now.addSecs(-660);
    // At 40 W the draw also stays under the 51 W of the shortfall test, so that finding can't take
    // the place of this one.
    reading.systemWattsHistory = window(now, 40, 40); // not well below 60 W
    reading.percentHistory = samples(now, {{480, 52}, {240, 51}, {0, 50}});

    const std::optional<BatteryEvaluator::ChargeDrop> drop = BatteryEvaluator::chargeDropOnPower(reading, now);
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->from, 52);
    EXPECT_EQ(drop->to, 50);
    PillarStatus status = f.engine->battery().batteryStatus(reading, std::nullopt, now);
    EXPECT_EQ(status.summary, losing(QStringLiteral("50%")));
    EXPECT_EQ(status.advice, QStringLiteral("The charge went from 52% to 50% in the last 10 minutes with the 60 W "
                                            "charger plugged in: it can't keep up with what the computer is using. "
                                            "Try a more powerful charger or another cable."));
    // Without a known adapter rating the sentence simply drops the wattage.
    EXPECT_EQ(BatteryEvaluator::weakChargerAdvice(*drop, std::nullopt),
              QStringLiteral("The charge went from 52% to 50% in the last 10 minutes with the charger plugged in: it "
                             "can't keep up with what the computer is using. Try a more powerful charger or another "
                             "cable."));

    // A draw well below the adapter's rating skips the test.
    reading.systemWattsHistory = window(now, 20, 20);
    EXPECT_EQ(f.engine->battery().batteryStatus(reading, std::nullopt, now).advice, std::nullopt);
    reading.systemWattsHistory = window(now, 40, 40);

    // The charge came back up at the end.
    reading.percentHistory = samples(now, {{480, 52}, {240, 50}, {0, 51}});
    // The charge is still a point below where it began, 51 against 52, yet this is not reported as
    // a drop.
    EXPECT_FALSE(BatteryEvaluator::chargeDropOnPower(reading, now));
    // Connected only 9 minutes ago.
    reading.percentHistory = samples(now, {{480, 52}, {240, 51}, {0, 50}});
    // The falling history is back in place, so the shorter time on power is what rejects this
    // reading.
    reading.externalPowerSince = now.addSecs(-540);
    EXPECT_FALSE(BatteryEvaluator::chargeDropOnPower(reading, now));
}

TEST(BatteryTips, FastDrainAndCulprit)
{
    EngineFixture f;
    const QDateTime now = f.clock.now();
    // Process 70 is listed as quittable before the evaluation, and the status below then offers a
    // quit action for it.
    f.quittable = {70};
    ProcessUsage game = processUsage(70, QStringLiteral("game"));
    game.energyWatts = 2;

    BatteryReading reading = onBattery(60);
    reading.typicalDrainWatts = 3;
    // Negative watts are discharge. The ratio is 5.4 / 3 = 1.8 against the typical drain.
    reading.wattsHistory = window(now, -5.4, -5.4); // 1.8 times as fast
    // The assertion has to come first, because reading the value of an empty optional is
    // undefined.
    ASSERT_TRUE(BatteryEvaluator::fastDrain(reading, now));
    EXPECT_DOUBLE_EQ(*BatteryEvaluator::fastDrain(reading, now), 1.8);

    PillarStatus status = f.engine->battery().batteryStatus(reading, game, now);
    EXPECT_EQ(status.level, L::normal);
    ASSERT_TRUE(status.culprit);
    // The ratio stays exact in fastDrain and is rounded just for the text: 1.8 reads as 2, and 2.5
    // as 3.
    EXPECT_EQ(status.advice, QStringLiteral("The battery is draining about 2 times as fast as usual. game is using the "
                                            "most energy right now."));
    // The action carries the start time besides the id, as the system can give a process id to
    // another process later.
    EXPECT_EQ(status.action, AdviceAction::quit({70, game.startTime, game.name, game.historyKey}));
    EXPECT_EQ(BatteryEvaluator::fastDrainAdvice(2.5, std::nullopt),
              QStringLiteral("The battery is draining about 3 times as fast as usual."));

    // A median drain under 5 W is never fast.
    reading.typicalDrainWatts = 1;
    // This is 4.9 times the usual 1 W, so the absolute floor alone rejects it.
    reading.wattsHistory = window(now, -4.9, -4.9);
    EXPECT_FALSE(BatteryEvaluator::fastDrain(reading, now));
    // Fewer than 80 % of the samples reach the fast drain.
    reading.typicalDrainWatts = 3;
    // The median is 6 W, twice the usual drain, but three of five samples make only 60 %.
    reading.wattsHistory = samples(now, {{160, -6}, {120, -6}, {80, -6}, {40, -1}, {0, -1}});
    EXPECT_FALSE(BatteryEvaluator::fastDrain(reading, now));

    // The culprit needs 2 W, and a low charge or a fast drain.
    reading = onBattery(10);
    status = f.engine->battery().batteryStatus(reading, game, now);
    EXPECT_EQ(status.advice, QStringLiteral("Closing game can extend battery life."));
    game.energyWatts = 1.9;
    status = f.engine->battery().batteryStatus(reading, game, now);
    EXPECT_EQ(status.culprit, std::nullopt);
    EXPECT_EQ(status.advice, std::nullopt);
    game.energyWatts = 2;
    // The process is back at 2 W, but the charge is 60 % and no fast drain is known.
    EXPECT_EQ(f.engine->battery().batteryStatus(onBattery(60), game, now).culprit, std::nullopt);
    // Energy Linux cannot measure is no culprit.
    game.energyWatts.reset();
    EXPECT_EQ(f.engine->battery().batteryStatus(reading, game, now).culprit, std::nullopt);
}

TEST(BatteryTips, WornAccessoriesAndWarmth)
{
    EngineFixture f;
    const QDateTime now = f.clock.now();
    BatteryReading reading = plugged(90);
    reading.isCharging = true;
    // 81 % is just above the health limit, so the wear is found through the cycle count, where
    // reaching the design count is enough.
    reading.healthPercent = 81;
    reading.cycleCount = 1000;
    reading.designCycleCount = 1000;
    reading.temperatureCelsius = 40;
    // The headset has the lowest charge, but its last field is true and it is left out. Of the
    // other two the lowest is named and the mouse becomes the "1 more".
    reading.accessories = {{QStringLiteral("Mouse"), 12, false}, {QStringLiteral("Keyboard"), 8, false},
                           {QStringLiteral("Headset"), 5, true}};
    EXPECT_EQ(f.engine->battery().batteryStatus(reading, std::nullopt, now).advice,
              QStringLiteral("This battery has been through 1,000 charge cycles, more than the 1,000 it was designed "
                             "for. Keyboard is at 8%, and 1 more accessories are low. Charge them soon. The battery is "
                             "warm (%1). The system may slow charging to protect it.")
                  .arg(Format::temperature(40)));

    // With the mouse gone one low accessory is left, and the wording turns to the singular.
    reading.accessories.removeFirst();
    EXPECT_EQ(BatteryEvaluator::accessoryAdvice(reading.accessories),
              QStringLiteral("Keyboard is at 8%. Charge it soon."));
    reading.temperatureCelsius = 39.9;
    EXPECT_EQ(BatteryEvaluator::warmBatteryAdvice(reading), std::nullopt);
    // Health of 81 is above the limit of 80 passed in, and 999 cycles are one short of 1,000, so
    // neither sign of wear applies.
    reading.cycleCount = 999;
    EXPECT_EQ(BatteryEvaluator::wornBatteryAdvice(reading, 80), std::nullopt);

    // With the tips off there is no advice and no culprit at all.
    f.defaults->setValue(SettingsKey::batteryTips, false);
    // With the tips on, 50 % health would give the worn-battery advice, and 5 % charge with a 10 W
    // process would name a culprit. Both are silent here because of the setting.
    reading.healthPercent = 50;
    EXPECT_EQ(f.engine->battery().batteryStatus(reading, std::nullopt, now).advice, std::nullopt);
    BatteryReading low = onBattery(5);
    ProcessUsage game = processUsage(70, QStringLiteral("game"));
    game.energyWatts = 10;
    const PillarStatus status = f.engine->battery().batteryStatus(low, game, now);
    EXPECT_EQ(status.culprit, std::nullopt);
    EXPECT_EQ(status.advice, std::nullopt);
}
