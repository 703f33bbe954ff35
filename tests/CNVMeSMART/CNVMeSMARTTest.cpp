#include "CNVMeSMART/CNVMeSMART.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>

using namespace Orlicat;

TEST(CNVMeSMART, ReadsOnlyControllersOnThePciBusThatAreNotRemovable)
{
    const SysRoot root(TestSupport::fixturePath(QStringLiteral("disk-nvme")));
    // nvme0 is a fabrics controller, nvme1 sits behind a hot-plug port.
    EXPECT_EQ(CNVMeSMART::internalControllers(root),
              (QStringList{QStringLiteral("/dev/nvme2"), QStringLiteral("/dev/nvme10")}));
}

TEST(CNVMeSMART, FailedReadsLeaveTheBufferUntouched)
{
    std::array<std::uint8_t, nvmeSMARTLogSize> buffer;
    buffer.fill(0xAB);
    // Not an NVMe controller: the ioctl is refused.
    EXPECT_FALSE(CNVMeSMART::readHealthLog(QStringLiteral("/dev/null"), buffer.data()));
    EXPECT_FALSE(CNVMeSMART::readHealthLog(QStringLiteral("/dev/nvme-absent"), buffer.data()));
    // The fixture's controllers have no device nodes.
    EXPECT_FALSE(CNVMeSMARTReadInternal(buffer.data(), SysRoot(TestSupport::fixturePath(QStringLiteral("disk-nvme")))));
    EXPECT_EQ(buffer[0], 0xAB);
    EXPECT_EQ(buffer[511], 0xAB);
}

TEST(CNVMeSMART, ThisMachineAnswersOrReportsNothing)
{
    std::array<std::uint8_t, nvmeSMARTLogSize> buffer{};
    if (CNVMeSMART::internalControllers(SysRoot()).isEmpty())
        EXPECT_FALSE(CNVMeSMARTReadInternal(buffer.data()));
    else
        GTEST_SKIP() << "this machine has NVMe controllers; their answer depends on privileges";
}
