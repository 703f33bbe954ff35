/*
 * Checks that the boot time is parsed from stat text into UTC, and that it can be read from the
 * running system or another root.
 */
#include "Platform/Proc/BootTime.h"

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(BootTime, ReadsTheBtimeLine)
{
    const QByteArray stat = "cpu  1 2 3 4 5 6 7 8 0 0\nintr 12 3\nctxt 99\nbtime 1765700000\nprocesses 4321\n";
    EXPECT_EQ(parseBootTime(stat), QDateTime::fromSecsSinceEpoch(1765700000, Qt::UTC));
    // Zero, negative, non-numeric and absent values all give no time, not a date around 1970.
    EXPECT_EQ(parseBootTime("cpu  1 2 3\nbtime 0\n"), std::nullopt);
    EXPECT_EQ(parseBootTime("btime -5\n"), std::nullopt);
    EXPECT_EQ(parseBootTime("btime x\n"), std::nullopt);
    EXPECT_EQ(parseBootTime("cpu  1 2 3\n"), std::nullopt);
    // The last line counts without a newline.
    EXPECT_EQ(parseBootTime("btime 1765700000"), QDateTime::fromSecsSinceEpoch(1765700000, Qt::UTC));
}

TEST(BootTime, ThisMachineBootedInThePast)
{
    const std::optional<QDateTime> boot = readBootTime(SysRoot::system());
    ASSERT_TRUE(boot);
    EXPECT_LT(*boot, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(readBootTime(SysRoot(QStringLiteral("/nonexistent"))), std::nullopt);
}
