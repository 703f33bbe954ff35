/*
 * Checks that SysRoot resolves absolute paths beneath its root, using a fixture tree, and that
 * missing files and directories give empty results.
 */
#include "Platform/SysRoot.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(SysRoot, ReadsUnderItsRootAndReportsMissingFiles)
{
    const SysRoot root(TestSupport::fixturePath(QStringLiteral("sysroot-basic")));
    EXPECT_EQ(root.readLine(QStringLiteral("/proc/sys/kernel/hostname")), QByteArray("fixture-host"));
    EXPECT_EQ(root.list(QStringLiteral("/proc/sys/kernel")), QStringList{QStringLiteral("hostname")});
    EXPECT_FALSE(root.read(QStringLiteral("/proc/absent")));
    EXPECT_TRUE(root.list(QStringLiteral("/absent")).isEmpty());
}

TEST(SysRoot, ReadsKernelFilesThatReportSizeZero)
{
    const SysRoot real;
    // Needs the machine's real /proc: fixture files report their true size, so they could not show
    // this.
    const auto stat = real.read(QStringLiteral("/proc/stat"));
    ASSERT_TRUE(stat);
    EXPECT_TRUE(stat->startsWith("cpu "));
    EXPECT_GT(stat->size(), 100);
}
