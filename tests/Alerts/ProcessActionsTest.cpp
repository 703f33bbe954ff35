/*
 * Checks how advice and a matching action are attached to pillar statuses. QuitActions offers to
 * quit a culprit or force quit a frozen app, subject to a check that says which pids may be ended.
 * PeripheralTips turns slow USB drives and scaled displays into tips, and addPeripheralTips() then
 * places those tips on the disk, graphics and thermal statuses. The helpers at the top build the
 * inputs, and the expected texts are compared word for word.
 */
#include "Alerts/AlertEngine.h"
#include "Alerts/PeripheralTips.h"
#include "Alerts/QuitActions.h"

#include "fakes/Alerts/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

using L = AlertLevel;

// Builds the reference an action is expected to carry, so that a test can compare the whole
// payload and not just the pid.
ProcessRef refOf(const ProcessUsage &usage)
{
    return {usage.id, usage.startTime, usage.name, usage.historyKey};
}

// The set is captured by value, so the returned check stays valid after the caller's temporary set
// is gone. An empty set permits no pid at all.
TerminationCheck only(QSet<qint32> pids)
{
    return [pids](qint32 pid) { return pids.contains(pid); };
}

// The leading field is a hash of the name, so equal names give equal values. Muting goes by vendor
// and product instead. A speed of nullopt stands for a drive whose speed is not known.
USBDrive drive(const QString &name, int vendor, int product, std::optional<double> speed)
{
    return {std::uint64_t(qHash(name)), name, vendor, product, speed};
}

// The tip depends on how pixelWidth compares with nativeWidth, so these are the numbers to vary. A
// nativeWidth of nullopt means there is nothing to compare with.
DisplayInfo display(const QString &name, bool builtIn, int pixelWidth, std::optional<int> nativeWidth)
{
    DisplayInfo info;
    info.name = name;
    info.isBuiltIn = builtIn;
    info.current.pixelWidth = pixelWidth;
    info.nativeWidth = nativeWidth;
    return info;
}

const QString slowTip = QStringLiteral(
    "“%1” is connected at USB 2 speed, the slowest in use today. If it's a fast drive, another cable, port, or hub "
    "can make it many times faster.");
const QString oneScaled = QStringLiteral(
    "“Dell” uses a scaled resolution, which adds work for the graphics chip. Its “Default” resolution in Settings → "
    "Displays lightens the load.");

} // namespace

TEST(ProcessActions, FrozenAppOrCulpritGetsTheAction)
{
    const ProcessUsage frozen1 = processUsage(11, QStringLiteral("Editor"));
    const ProcessUsage frozen2 = processUsage(12, QStringLiteral("Mail"));
    const ProcessUsage make = processUsage(20, QStringLiteral("make"), 300);

    PillarStatus calm = statusOf(Pillar::cpu, L::normal);
    calm.culprit = make;
    // Two apps are frozen but only pid 11 may be ended, so Editor gets the advice and a force
    // quit. The culprit stays make: the action need not concern the same process as the culprit.
    PillarStatus result = QuitActions::withProcessAction(calm, {frozen1, frozen2}, only({11}));
    EXPECT_EQ(result.advice, QStringLiteral("Editor is not responding."));
    EXPECT_EQ(result.action, AdviceAction::forceQuit(refOf(frozen1)));
    EXPECT_EQ(result.culprit->name, QStringLiteral("make"));
    EXPECT_EQ(QuitActions::withProcessAction(calm, {frozen1}, only({})).action, std::nullopt);

    PillarStatus busy = statusOf(Pillar::cpu, L::warning);
    busy.culprit = make;
    busy.advice = QStringLiteral("If you don't need make right now, closing it will help.");
    // Both pids may be ended here. Above normal, with advice of its own, the status keeps its text
    // and gets a plain quit for make, and the frozen Editor does not displace it.
    result = QuitActions::withProcessAction(busy, {frozen1}, only({11, 20}));
    EXPECT_EQ(result.advice, busy.advice);
    EXPECT_EQ(result.action, AdviceAction::quit(refOf(make)));

    // A culprit that may not be quit loses an action it carried.
    busy.action = AdviceAction::quit(refOf(make));
    EXPECT_EQ(QuitActions::withProcessAction(busy, {}, only({})).action, std::nullopt);

    // No advice: unchanged.
    PillarStatus plain = statusOf(Pillar::cpu, L::warning);
    plain.culprit = make;
    EXPECT_EQ(QuitActions::withProcessAction(plain, {}, only({20})), plain);
}

TEST(ProcessActions, SlowDriveTip)
{
    // The field drive is the name expected in the tip, or nullopt when no tip is due. The field
    // key is the expected mute key, written as vendor, colon, product, such as 1921:21889.
    struct Case
    {
        const char *name;
        QList<USBDrive> drives;
        QSet<QString> muted;
        std::optional<QString> drive;
        QString key;
    };
    // A speed of 480 earns the tip, while 5000 or an unknown speed does not. In the last row the
    // muted set holds 1:2, which is Old's vendor and product, so the tip moves on to Stick.
    const QList<Case> cases = {
        {"USB 2", {drive(QStringLiteral("Stick"), 1921, 21889, 480)}, {}, QStringLiteral("Stick"),
         QStringLiteral("1921:21889")},
        {"USB 3", {drive(QStringLiteral("SSD"), 1, 2, 5000)}, {}, std::nullopt, {}},
        {"unknown speed", {drive(QStringLiteral("SSD"), 1, 2, std::nullopt)}, {}, std::nullopt, {}},
        {"the first is muted",
         {drive(QStringLiteral("Old"), 1, 2, 12), drive(QStringLiteral("Stick"), 3, 4, 480)},
         {QStringLiteral("1:2")},
         QStringLiteral("Stick"),
         QStringLiteral("3:4")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Advice> tip = PeripheralTips::slowDriveAdvice(c.drives, c.muted);
        // Both sides must agree on whether a tip exists before either is dereferenced below.
        ASSERT_EQ(tip.has_value(), c.drive.has_value());
        if (tip) {
            EXPECT_EQ(tip->text, slowTip.arg(*c.drive));
            EXPECT_EQ(tip->action, AdviceAction::muteUSBDrive(c.key));
        }
    }
}

TEST(ProcessActions, ScaledDisplayTip)
{
    // The display runs at 5120 pixels against a native 2560, so it counts as scaled.
    EXPECT_EQ(PeripheralTips::scaledDisplayAdvice({display(QStringLiteral("Dell"), false, 5120, 2560)}), oneScaled);
    // Each display drops out for its own reason: the first is built in, the second runs at its
    // native 2560, and the third has no known native width.
    EXPECT_EQ(PeripheralTips::scaledDisplayAdvice({display(QStringLiteral("Panel"), true, 5120, 2560),
                                                   display(QStringLiteral("Dell"), false, 2560, 2560),
                                                   display(QStringLiteral("LG"), false, 3840, std::nullopt)}),
              std::nullopt);
    // With two scaled displays the text gives their number instead of a name.
    EXPECT_EQ(PeripheralTips::scaledDisplayAdvice(
                  {display(QStringLiteral("Dell"), false, 5120, 2560), display(QStringLiteral("LG"), false, 3840, 1920)}),
              QStringLiteral("2 external displays use scaled resolutions, which adds work for the graphics chip. "
                             "Their “Default” resolution in Settings → Displays lightens the load."));
}

TEST(ProcessActions, PeripheralTipsGoWhereTheyFit)
{
    const PeripheralReading peripherals{{drive(QStringLiteral("Stick"), 1, 2, 480)},
                                        {display(QStringLiteral("Dell"), false, 5120, 2560)}};

    PillarStatus spaceAdvice = statusOf(Pillar::disk, L::warning);
    spaceAdvice.advice = QStringLiteral("Free some space.");
    PillarStatus warmThermal = statusOf(Pillar::thermal, L::warning);
    warmThermal.advice = QStringLiteral("Let it cool.");

    PillarStatuses statuses{{Pillar::disk, statusOf(Pillar::disk, L::normal)},
                            {Pillar::gpu, statusOf(Pillar::gpu, L::normal)},
                            {Pillar::thermal, warmThermal}};
    // The calm disk has no advice yet, so it takes the drive tip together with its mute action.
    // Graphics is normal and gets nothing, so the display tip goes to the warm thermal status,
    // appended after the advice already there.
    PeripheralTips::addPeripheralTips(statuses, peripherals, {});
    EXPECT_EQ(statuses[Pillar::disk].advice, slowTip.arg(QStringLiteral("Stick")));
    EXPECT_EQ(statuses[Pillar::disk].action, AdviceAction::muteUSBDrive(QStringLiteral("1:2")));
    EXPECT_EQ(statuses[Pillar::gpu].advice, std::nullopt);
    EXPECT_EQ(statuses[Pillar::thermal].advice, QStringLiteral("Let it cool. ") + oneScaled);

    // Graphics above normal takes the display tip first; a disk that advises already is left alone.
    statuses = {{Pillar::disk, spaceAdvice},
                {Pillar::gpu, statusOf(Pillar::gpu, L::critical)},
                {Pillar::thermal, warmThermal}};
    PeripheralTips::addPeripheralTips(statuses, peripherals, {});
    EXPECT_EQ(statuses[Pillar::disk], spaceAdvice);
    EXPECT_EQ(statuses[Pillar::gpu].advice, oneScaled);
    // The display tip is given once: as graphics took it, the thermal status stays exactly as it
    // was.
    EXPECT_EQ(statuses[Pillar::thermal], warmThermal);

    // Both calm: the tip is not shown.
    statuses = {{Pillar::gpu, statusOf(Pillar::gpu, L::normal)}, {Pillar::thermal, statusOf(Pillar::thermal, L::normal)}};
    // The map has no disk entry although the slow drive is still plugged in, so the comparison
    // also shows that no entry is created just to hold a tip.
    const PillarStatuses before = statuses;
    PeripheralTips::addPeripheralTips(statuses, peripherals, {});
    EXPECT_EQ(statuses, before);
}
