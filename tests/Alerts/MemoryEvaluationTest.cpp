/*
 * Checks which memory status wins when pressure, rising use, heavy swap and growing swap meet, and
 * which advice goes with it. Readings are built by hand: reading() gives the present figures,
 * lastHour() and swapClimb() the histories, stamped by the fixture's clock so that they end at the
 * moment of evaluation. Each case gets a fixture of its own, sets the limits it needs and asks the
 * engine's memory evaluator for one status.
 */
#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"

#include "fakes/Alerts/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

using L = AlertLevel;
// Sizes are decimal, 1e9 bytes to the GB, and the expected texts count the same way.
constexpr double bytesPerGB = 1e9;

QString gb(double gigabytes)
{
    return Format::number(gigabytes, 1) + QStringLiteral(" GB");
}

// Samples every 10 s over the last hour from `value(secondsAgo)`.
template <typename Value>
QList<Sample> lastHour(const Clock &clock, Value value)
{
    // Both ends are included, so there are 361 samples, oldest first, with ids from 0 to 360 and
    // the last one at the present moment.
    QList<Sample> samples;
    for (int ago = 3600; ago >= 0; ago -= 10)
        samples.append({int(samples.size()), clock.now().addSecs(-ago), value(double(ago))});
    return samples;
}

// A 16 GB machine with `used` GB in use and 2 GB free.
MemoryReading reading(double used, MemoryPressure pressure = MemoryPressure::normal, double swap = 0)
{
    // Both histories stay empty unless a case fills them, so a plain reading shows no growth. Free
    // memory is fixed and need not add up with the used part, which is why summaries with free
    // memory say 2 GB whatever the use.
    MemoryReading memory;
    memory.totalBytes = quint64(16 * bytesPerGB);
    memory.usedBytes = quint64(used * bytesPerGB);
    memory.freeBytes = quint64(2 * bytesPerGB);
    memory.pressure = pressure;
    memory.swapUsedBytes = quint64(swap * bytesPerGB);
    return memory;
}

// Swap that climbed from 0.5 GB to `now` GB in the last 25 minutes.
QList<Sample> swapClimb(const Clock &clock, double now)
{
    // For 2 GB the line runs from 0.5 at 1500 s ago through 1.25 at 750 s to 2 now. Half an hour
    // ago still lies on the flat part, so growth over 30 minutes is `now` less 0.5.
    return lastHour(clock, [now](double ago) { return ago > 1500 ? 0.5 * bytesPerGB : (now - (now - 0.5) * ago / 1500) * bytesPerGB; });
}

} // namespace

// The cases fix an order of rank: growing swap on a critically full disk comes before a pressure
// warning, that before heavy swap, a fast rise before heavy swap too, and heavy swap before mere
// growth. What loses may still be named in the message, as swap is.
TEST(MemoryStatus, ChoosesTheStatusByLevelsAndSwap)
{
    struct Case
    {
        const char *name;
        // A function rather than a finished reading, because histories must end at the clock of a
        // fixture that is only created in the loop.
        std::function<MemoryReading(const Clock &)> make;
        // The disk's level decides how serious growing swap is: the same climb to 2 GB is critical
        // on a critically full disk and a warning at a disk warning.
        AlertLevel diskLevel;
        AlertLevel level;
        AlertLevel swapLevel;
        QString summary;
        QString title;
        QString message;
    };
    const QString usage12 = gb(12) + QStringLiteral(" of ") + gb(16) + QStringLiteral(" in use.");
    const QList<Case> cases = {
        {"critical pressure at 40 %",
         [](const Clock &) { return reading(6.4, MemoryPressure::critical); }, L::normal, L::critical, L::normal,
         QStringLiteral("At the limit · ") + gb(2) + QStringLiteral(" free"), QStringLiteral("Memory is at its limit"),
         gb(6.4) + QStringLiteral(" of ") + gb(16) + QStringLiteral(" in use. Chrome is using the most.")},
        {"swap growth on a critically full disk outranks a memory warning",
         [](const Clock &clock) {
             // 2 GB is 12.5% of RAM and far from the swap limit, so the critical level comes from
             // the growth and the full disk together.
             MemoryReading m = reading(12, MemoryPressure::warning, 2);
             m.swapHistory = swapClimb(clock, 2);
             return m;
         },
         L::critical, L::critical, L::critical, QStringLiteral("Swap on a nearly full disk · ") + gb(2),
         QStringLiteral("Memory is spilling onto a nearly full disk"),
         gb(2) + QStringLiteral(" of memory moved to disk, and the disk is running out of space. The system may run "
                                "out of memory for apps.")},
        {"heavy swap at a memory warning names swap in a note",
         [](const Clock &) { return reading(12, MemoryPressure::warning, 9); }, L::warning, L::warning, L::warning,
         QStringLiteral("Getting tight · ") + gb(2) + QStringLiteral(" free"), QStringLiteral("Memory is at its limit"),
         usage12 + QStringLiteral(" Chrome is using the most. Swap: ") + gb(9) + QStringLiteral(" on disk.")},
        {"a climb that fell back is no growth",
         [](const Clock &clock) {
             // Growth counts up to the present value, not up to the peak: from 0.5 to 1.2 GB is
             // +0.7, too little to report. The reading's own swap equals the last sample.
             MemoryReading m = reading(8, MemoryPressure::normal, 1.2);
             m.swapHistory = lastHour(clock, [](double ago) {
                 return ago > 1500 ? 0.5 * bytesPerGB : ago > 600 ? 1.6 * bytesPerGB : 1.2 * bytesPerGB; // peak +1.1, now +0.7
             });
             return m;
         },
         L::normal, L::normal, L::normal, QStringLiteral("Comfortable · ") + gb(2) + QStringLiteral(" free"),
         QStringLiteral("Memory is at its limit"),
         gb(8) + QStringLiteral(" of ") + gb(16) + QStringLiteral(" in use. Chrome is using the most.")},
        {"rising fast outranks heavy swap",
         [](const Clock &clock) {
             MemoryReading m = reading(9.2, MemoryPressure::normal, 9);
             // Flat at 8 GB until five minutes ago, then up to 9.2, the reading's own figure: the
             // +1.2 GB of the message. Pressure is normal, so only the rise and the swap can raise
             // the level.
             m.usedHistory = lastHour(clock, [](double ago) { return ago > 300 ? 8 * bytesPerGB : (8 + 1.2 * (300 - ago) / 300) * bytesPerGB; });
             return m;
         },
         L::normal, L::warning, L::warning, QStringLiteral("Rising fast · ") + gb(2) + QStringLiteral(" free"),
         QStringLiteral("Memory is rising fast"),
         QStringLiteral("+") + gb(1.2) + QStringLiteral(" in 5 minutes. Chrome is using the most. Swap: ") + gb(9)
             + QStringLiteral(" on disk.")},
        {"heavy swap that also grew",
         [](const Clock &clock) {
             // 9 of 16 GB is 56% and over the limit of 50. The climb adds 9 - 0.5 = 8.5 GB to the
             // message. In the next case, without a history, a sentence about slow apps stands
             // there instead.
             MemoryReading m = reading(8, MemoryPressure::normal, 9);
             m.swapHistory = swapClimb(clock, 9);
             return m;
         },
         L::normal, L::warning, L::warning, QStringLiteral("Heavy swap · ") + gb(9) + QStringLiteral(" on disk"),
         QStringLiteral("Swap is very large"),
         gb(9) + QStringLiteral(" of memory moved to disk (56% of RAM), ") + gb(8.5)
             + QStringLiteral(" of it in 30 minutes.")},
        {"heavy swap alone",
         [](const Clock &) { return reading(8, MemoryPressure::normal, 9); }, L::normal, L::warning, L::warning,
         QStringLiteral("Heavy swap · ") + gb(9) + QStringLiteral(" on disk"), QStringLiteral("Swap is very large"),
         gb(9) + QStringLiteral(" of memory moved to disk (56% of RAM). Apps you switch back to may be slow.")},
        {"swap growing",
         [](const Clock &clock) {
             // At 12.5% of RAM swap is under its limit, so the 1.5 GB of growth is all there is to
             // warn about.
             MemoryReading m = reading(8, MemoryPressure::normal, 2);
             m.swapHistory = swapClimb(clock, 2);
             return m;
         },
         L::warning, L::warning, L::warning, QStringLiteral("Swap growing · +") + gb(1.5) + QStringLiteral(" in 30 min"),
         QStringLiteral("Swap is growing fast"),
         gb(1.5) + QStringLiteral(" of memory moved to disk in 30 minutes, ") + gb(2) + QStringLiteral(" in all.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        // The limit is a percentage of RAM: 50 means 8 GB of 16, which 9 GB exceeds and 2 GB does
        // not.
        f.defaults->setValue(SettingsKey::swapLimit, 50.0);
        const PillarStatus status =
            f.engine->memory().memoryStatus(c.make(f.clock), processUsage(9, QStringLiteral("Chrome"), 10, quint64(3 * bytesPerGB)),
                                   c.diskLevel);
        EXPECT_EQ(status.pillar, Pillar::memory);
        EXPECT_EQ(status.level, c.level);
        // Swap has a level of its own, so critical pressure with no swap is critical overall and
        // normal here.
        EXPECT_EQ(status.swapLevel, c.swapLevel);
        EXPECT_EQ(status.summary, c.summary);
        EXPECT_EQ(status.title, c.title);
        EXPECT_EQ(status.message, c.message);
        // The heaviest process is kept at normal level too, unlike in the thermal status.
        ASSERT_TRUE(status.culprit);
        EXPECT_EQ(status.culprit->name, QStringLiteral("Chrome"));
        // In these cases advice comes exactly with a level above normal. A long uptime can bring
        // it at normal level, as the next test shows.
        EXPECT_EQ(status.advice.has_value(), c.level != L::normal);
    }
}

// Past a week of uptime the advice is to restart, given a warning or plenty of swap. Otherwise it
// is to close the heaviest process, and that only when memory is short.
TEST(MemoryStatus, AdviceClosingOrRestart)
{
    struct Case
    {
        const char *name;
        // Without a value the fixture keeps its own boot date.
        std::optional<double> uptimeDays;
        MemoryReading memory;
        // Decides only whether the quit action is attached. The closing text is the same either
        // way.
        bool quittable;
        std::optional<QString> advice;
        bool action;
    };
    const QString closing = QStringLiteral("Closing Chrome would free about ") + gb(3) + QStringLiteral(".");
    const QString restart = QStringLiteral(
        "Restart recommended: your computer has been on for 10 days and memory has been piling up.");
    // 14 of 16 GB is 87.5% in use and enough for advice at normal pressure, while 4 GB is 25% and
    // calm. After ten calm days swap decides: 5 GB brings the restart text, 3 GB nothing.
    const QList<Case> cases = {
        {"a culprit that may be quit", 2, reading(14), true, closing, true},
        {"a protected culprit keeps the text", std::nullopt, reading(14), false, closing, false},
        {"a week up at a warning", 10, reading(14), true, restart, false},
        {"a week up, calm, 5 GB of swap", 10, reading(4, MemoryPressure::normal, 5), true, restart, false},
        {"a week up, calm, 3 GB of swap", 10, reading(4, MemoryPressure::normal, 3), true, std::nullopt, false},
        {"calm and young", 1, reading(4), true, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        // 200% of RAM is 32 GB, so neither 3 nor 5 GB counts as heavy swap and the uptime rule is
        // tested alone.
        f.defaults->setValue(SettingsKey::swapLimit, 200.0);
        if (c.uptimeDays)
            f.bootDate = f.clock.now().addSecs(-qint64(*c.uptimeDays * 86400 + 100));
        // Comes after the boot date is set, so that the rebuilt engine works with the case's
        // uptime.
        f.rebuild();
        if (c.quittable)
            f.quittable.insert(9);
        // The 3 GB given here is the amount the closing text promises to free.
        const ProcessUsage chrome = processUsage(9, QStringLiteral("Chrome"), 10, quint64(3 * bytesPerGB));
        const PillarStatus status = f.engine->memory().memoryStatus(c.memory, chrome, L::normal);
        EXPECT_EQ(status.advice, c.advice);
        if (c.action)
            EXPECT_EQ(status.action, AdviceAction::quit({9, chrome.startTime, chrome.name, chrome.historyKey}));
        else
            EXPECT_EQ(status.action, std::nullopt);
    }
}

// With a total of zero no share of RAM can be worked out. The status must then stay normal, even
// with 1 GB of swap and a critically full disk.
TEST(MemoryStatus, NoMemoryReadsAsNothingInUse)
{
    EngineFixture f;
    MemoryReading empty;
    empty.swapUsedBytes = quint64(bytesPerGB);
    const PillarStatus status = f.engine->memory().memoryStatus(empty, std::nullopt, L::critical);
    EXPECT_EQ(status.level, L::normal);
    EXPECT_EQ(status.swapLevel, L::normal);
    // No process was passed, so the sentence naming the heaviest one is left out.
    EXPECT_EQ(status.message, QStringLiteral("0 KB of 0 KB in use."));
}
