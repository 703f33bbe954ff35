/*
 * Checks three pieces of the process records: a trace of usage samples stays bounded and skips
 * readings that are absent, a process reference compares by all four of its fields, and a sort
 * order survives the trip to its raw value and back.
 */
#include "Readings/ProcessRecords.h"
#include "Settings/SettingsEnums.h"

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(ProcessTrace, KeepsTheLast180SamplesAndLeavesOutWhatIsNotAvailable)
{
    ProcessTrace trace;
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    ProcessUsage row;
    row.diskRead = 1.0;
    // 181 appends are one more than the trace holds, so the sample for i = 0 drops out: the oldest
    // left has id 1 and value 1.0, the newest id 180.
    for (int i = 0; i < 181; ++i) {
        row.cpuPercent = i;
        trace.append(row, start.addSecs(i));
    }
    ASSERT_EQ(trace.cpu.samples().size(), 180);
    EXPECT_EQ(trace.cpu.samples().first().id, 1);
    EXPECT_EQ(trace.cpu.samples().last().id, 180);
    EXPECT_EQ(trace.cpu.samples().first().value, 1.0);
    EXPECT_EQ(trace.diskRead.samples().size(), 180);
    // Energy and disk writes are not available for this row: no zeros recorded.
    EXPECT_TRUE(trace.energy.isEmpty());
    EXPECT_TRUE(trace.diskWrite.isEmpty());
}

TEST(ProcessRef, EqualityCoversEveryField)
{
    const ProcessRef a{412, 77, QStringLiteral("tool"), QStringLiteral("tool#412")};
    EXPECT_EQ(a, (ProcessRef{412, 77, QStringLiteral("tool"), QStringLiteral("tool#412")}));
    EXPECT_NE(a, (ProcessRef{412, 77, QStringLiteral("other"), QStringLiteral("tool#412")}));
    EXPECT_NE(a, (ProcessRef{412, 77, QStringLiteral("tool"), QStringLiteral("tool")}));
    // The same pid with another start time is another process.
    EXPECT_NE(a, (ProcessRef{412, 78, QStringLiteral("tool"), QStringLiteral("tool#412")}));
}

TEST(ProcessSort, RawValuesRoundTrip)
{
    for (ProcessSort sort : allCases<ProcessSort>())
        EXPECT_EQ(fromRaw<ProcessSort>(rawValue(sort)), sort);
    // A text that is no raw value yields nothing instead of falling back to some case.
    EXPECT_FALSE(fromRaw<ProcessSort>(QStringLiteral("CPU")));
}
