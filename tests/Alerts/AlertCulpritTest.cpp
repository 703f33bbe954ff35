/*
 * Checks which process an alert blames as readings change. Each case passes the previous status,
 * the heaviest process and the current list to alertCulprit, then compares the pid and the memory
 * of the result. The heaviest is python in every case of the table, so pid 700 can only come from
 * the earlier alert.
 */
#include "Alerts/AlertCulprit.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// The start time matters as much as the pid: together they tell a process from a later one that
// got the same pid.
ProcessUsage process(qint32 pid, quint64 startTime, const char *name, quint64 memory)
{
    ProcessUsage row;
    row.id = pid;
    row.startTime = startTime;
    row.name = QString::fromUtf8(name);
    row.memoryBytes = memory;
    return row;
}

PillarStatus memoryAlert(AlertLevel level, std::optional<ProcessUsage> culprit)
{
    PillarStatus status;
    status.pillar = Pillar::memory;
    status.level = level;
    status.culprit = std::move(culprit);
    return status;
}

} // namespace

// One alert names one process: the one its notification named, with today's
// figures, until that process ends or the alert does.
TEST(AlertCulprit, AnAlertKeepsTheProcessItNamedWhileItRuns)
{
    // The same process at two moments. Expecting 690'000'000 and not 683'000'000 proves that the
    // figures come from the current list, not from the stored status.
    const ProcessUsage linkerBefore = process(700, 11, "ld.bfd", 683'000'000);
    const ProcessUsage linkerNow = process(700, 11, "ld.bfd", 690'000'000);
    const ProcessUsage python = process(800, 12, "python3.11", 5'000'000'000);
    // Shares pid and name with the linker but started at 99 instead of 11, so it must not inherit
    // the blame.
    const ProcessUsage reusedPid = process(700, 99, "ld.bfd", 100'000'000);
    const struct
    {
        const char *name;
        std::optional<PillarStatus> previous;
        QList<ProcessUsage> current;
        std::optional<qint32> expectedPid;
        quint64 expectedMemory;
    } cases[] = {
        {"first beat", std::nullopt, {python, linkerNow}, 800, 5'000'000'000},
        {"no alert: the heaviest now", memoryAlert(AlertLevel::normal, linkerBefore), {python, linkerNow}, 800,
         5'000'000'000},
        {"alerting: the named process, now", memoryAlert(AlertLevel::warning, linkerBefore), {python, linkerNow}, 700,
         690'000'000},
        {"critical too", memoryAlert(AlertLevel::critical, linkerBefore), {python, linkerNow}, 700, 690'000'000},
        {"the named process ended", memoryAlert(AlertLevel::warning, linkerBefore), {python}, 800, 5'000'000'000},
        {"its pid is another process now", memoryAlert(AlertLevel::warning, linkerBefore), {python, reusedPid}, 800,
         5'000'000'000},
        {"the alert named nobody", memoryAlert(AlertLevel::warning, std::nullopt), {python, linkerNow}, 800,
         5'000'000'000},
    };
    for (const auto &c : cases) {
        const std::optional<ProcessUsage> culprit = alertCulprit(c.previous, python, c.current);
        // Stops here on an empty result, which the next lines would dereference.
        ASSERT_TRUE(culprit) << c.name;
        EXPECT_EQ(culprit->id, *c.expectedPid) << c.name;
        EXPECT_EQ(culprit->memoryBytes, c.expectedMemory) << c.name;
    }
    // With no earlier alert, no heaviest process and an empty list, there is nobody to name.
    EXPECT_FALSE(alertCulprit(std::nullopt, std::nullopt, {}));
}
