/*
 * Checks what LinuxProcessInfoSource reports about processes. Most expectations are read from a
 * fixture tree, so process ids such as 1234 and 2 name fixture entries, not processes of the
 * machine running the test. The ELF test needs no tree: it passes hand-built header bytes straight
 * to the static elfArchitecture.
 */
#include "Platform/Proc/AppRegistry.h"
#include "Platform/Proc/ProcessInfoSource.h"
#include "support/TestSupport.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

#include <elf.h>
#include <unistd.h>

using namespace Orlicat;

namespace {

LinuxProcessInfoSource fixtureSource()
{
    // The registry and the source get the same root, so both look at one tree.
    const SysRoot root(TestSupport::fixturePath(QStringLiteral("proc-inspect")));
    return LinuxProcessInfoSource(root, std::make_shared<LinuxAppRegistry>(root, QStringList{}, 1000));
}

} // namespace

TEST(LinuxProcessInfoSource, ReadsAProcessFromProc)
{
    ASSERT_EQ(::sysconf(_SC_CLK_TCK), 100) << "the fixture's tick counts assume 100 ticks a second";
    LinuxProcessInfoSource source = fixtureSource();

    // stat fields after the last ')': a name with blanks and parentheses.
    EXPECT_EQ(source.taskInfo(1234), (ProcTaskInfo{12345, 3.0, 5, 10240 * 1024, 104857600, 7}));
    // At 100 ticks a second one tick is 10 ms, so the 123450 ms added to boot are 12345 ticks, the
    // first value expected from taskInfo above.
    const QDateTime boot = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    EXPECT_EQ(source.basicInfo(1234), (ProcBasicInfo{1, 1000, boot.addMSecs(123450)}));
    EXPECT_EQ(source.resourceUsage(1234), (ProcResourceUsage{(4096 + 1024) * 1024, 4096, 8192}));
    EXPECT_EQ(source.executablePath(1234), QStringLiteral("/usr/bin/syncthing"));
    EXPECT_EQ(source.cgroupUnit(1234), QStringLiteral("syncthing.service"));
    // In descriptor order (10 after 2); sockets by inode, anything else 0.
    EXPECT_EQ(source.descriptors(1234), (std::vector<std::uint64_t>{0, 5001, 0, 5002}));

    // A kernel thread: no memory of its own, no storage counters, no executable.
    const auto kernel = source.taskInfo(2);
    ASSERT_TRUE(kernel);
    EXPECT_FALSE(kernel->residentBytes);
    // An empty usage value, where the gone process below gives no value at all.
    EXPECT_EQ(source.resourceUsage(2), ProcResourceUsage{});
    EXPECT_FALSE(source.executablePath(2));
    EXPECT_FALSE(source.architecture(2));
    EXPECT_FALSE(source.descriptors(2));

    // The executable's ELF header names its machine.
    EXPECT_EQ(source.architecture(1300), QStringLiteral("ARM64"));

    // Gone processes.
    EXPECT_FALSE(source.taskInfo(4711));
    EXPECT_FALSE(source.basicInfo(4711));
    EXPECT_FALSE(source.resourceUsage(4711));
    EXPECT_FALSE(source.descriptors(4711));
    // Unlike its neighbours, cgroupUnit answers a gone process with an empty string.
    EXPECT_EQ(source.cgroupUnit(4711), QString());
}

TEST(LinuxProcessInfoSource, NamesTheArchitectureFromTheElfHeader)
{
    // Builds the shortest header that still names a machine: 16 identification bytes, a two-byte
    // type left zero, and the two-byte machine at offset 18, 20 bytes in all. That is why the case
    // cut to 19 bytes has no answer.
    const auto header = [](unsigned char elfClass, unsigned char data, quint16 machine) {
        QByteArray bytes(20, '\0');
        std::memcpy(bytes.data(), ELFMAG, SELFMAG);
        bytes[EI_CLASS] = char(elfClass);
        bytes[EI_DATA] = char(data);
        // The machine must be stored in the order the header declares: EM_AARCH64 (183) is 00 b7
        // in big-endian and b7 00 otherwise.
        if (data == ELFDATA2MSB)
            qToBigEndian(machine, bytes.data() + 18);
        else
            qToLittleEndian(machine, bytes.data() + 18);
        return bytes;
    };
    const struct {
        QByteArray header;
        const char *expected;
    } cases[] = {
        {header(ELFCLASS64, ELFDATA2LSB, EM_X86_64), "x86-64"},
        {header(ELFCLASS32, ELFDATA2LSB, EM_386), "x86"},
        {header(ELFCLASS64, ELFDATA2LSB, EM_AARCH64), "ARM64"},
        {header(ELFCLASS32, ELFDATA2LSB, EM_ARM), "ARM"},
        {header(ELFCLASS64, ELFDATA2LSB, EM_RISCV), "RISC-V 64"},
        {header(ELFCLASS64, ELFDATA2MSB, EM_AARCH64), "ARM64"}, // big-endian byte order
        {header(ELFCLASS64, ELFDATA2LSB, EM_PPC64), nullptr},   // not one we name
        {header(ELFCLASS64, 7, EM_X86_64), nullptr},            // no byte order
        {header(ELFCLASS64, ELFDATA2LSB, EM_X86_64).left(19), nullptr},
        {QByteArray("#!/bin/sh\nexec true\n"), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header.toHex().toStdString());
        const auto name = LinuxProcessInfoSource::elfArchitecture(c.header);
        if (c.expected)
            EXPECT_EQ(name, QString::fromLatin1(c.expected));
        else
            EXPECT_FALSE(name);
    }
}

TEST(LinuxProcessInfoSource, AccountNamesFromThePasswordDatabase)
{
    LinuxProcessInfoSource source = fixtureSource();
    EXPECT_EQ(source.userName(0), QStringLiteral("root"));
    // Fits an unsigned 32-bit id but not a signed one; the test relies on no account having it.
    EXPECT_FALSE(source.userName(4'000'000'000u));
}
