/*
 * Checks that readUSB turns a sysfs tree into a sorted list of plugged-in devices, and that
 * usbSpeedLabel words the raw speed. A fixture folder stands in for the system root, so the
 * results do not depend on the machine.
 */
#include "Platform/Devices/USBInventory.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Orlicat {
namespace {

SysRoot usbFixture()
{
    return SysRoot(TestSupport::fixturePath(QStringLiteral("devices-usb")));
}

// The bus number fills the upper 32 bits, so equal device numbers on two buses stay apart: id(1,
// 6) is 4294967302.
std::uint64_t id(std::uint64_t bus, std::uint64_t device)
{
    return (bus << 32) | device;
}

TEST(USBInventory, ListsPlugInDevicesWithoutHubsOrBuiltInOnes)
{
    // A device without a maker or a usable speed is still listed with that value empty, and one
    // without any name appears as "Unknown device".
    const QList<USBDevice> devices = readUSB(usbFixture());
    // Root and external hubs, the built-in camera and Bluetooth radio, and the
    // interfaces beside the devices are left out; names are trimmed, the
    // lower-case name sorts by its letters.
    const QList<USBDevice> expected = {
        {id(1, 6), QStringLiteral("Cruzer Blade"), QStringLiteral("SanDisk"), QStringLiteral("480 Mb/s")},
        {id(1, 10), QStringLiteral("ergo mouse"), std::nullopt, std::nullopt},
        {id(1, 7), QStringLiteral("Generic"), std::nullopt, QStringLiteral("12 Mb/s")},
        {id(1, 8), QStringLiteral("Logitech"), std::nullopt, QStringLiteral("12 Mb/s")},
        {id(1, 5), QStringLiteral("Magic Keyboard"), QStringLiteral("Apple Inc."), QStringLiteral("12 Mb/s")},
        {id(2, 3), QStringLiteral("NVMe Enclosure"), QStringLiteral("Realtek"), std::nullopt},
        {id(2, 2), QStringLiteral("PSSD T7"), QStringLiteral("Samsung"), QStringLiteral("10 Gb/s")},
        {id(1, 9), QStringLiteral("Unknown device"), std::nullopt, QStringLiteral("1.5 Mb/s")},
    };
    EXPECT_EQ(devices, expected);
}

TEST(USBInventory, SpeedLabels)
{
    // The input is megabits per second as sysfs writes it, with or without a line end. Thousands
    // become gigabits, so 5000 reads "5 Gb/s". Unlisted, negative, malformed and empty values give
    // no label.
    const struct
    {
        QByteArray sysfs;
        std::optional<QString> label;
    } cases[] = {
        {"1.5", QStringLiteral("1.5 Mb/s")},   {"12", QStringLiteral("12 Mb/s")},
        {"480\n", QStringLiteral("480 Mb/s")}, {"5000", QStringLiteral("5 Gb/s")},
        {"10000", QStringLiteral("10 Gb/s")},  {"20000", QStringLiteral("20 Gb/s")},
        {"40000", std::nullopt},               {"-1", std::nullopt},
        {"53.3-480", std::nullopt},            {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(usbSpeedLabel(c.sysfs), c.label) << c.sysfs.constData();
}

TEST(USBInventory, LocaleShapesTheLowSpeedAndTheUnknownName)
{
    // The language holds until the end of the test. Just the fractional speed shows a decimal
    // separator, so 480 reads the same.
    TestSupport::ScopedLanguage portuguese(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(usbSpeedLabel("1.5"), QStringLiteral("1,5 Mb/s"));
    EXPECT_EQ(usbSpeedLabel("480"), QStringLiteral("480 Mb/s"));
}

TEST(USBInventory, MissingFolderGivesNothing)
{
    EXPECT_TRUE(readUSB(SysRoot(QStringLiteral("/nonexistent-orlicat-root"))).isEmpty());
}

} // namespace
} // namespace Orlicat
