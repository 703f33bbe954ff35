/*
 * Checks how a 512-byte NVMe health page is decoded into temperature, wear and counters. Two
 * recorded pages cover the decoding as a whole, and pages built by the helpers cover the limits:
 * length, plausible temperatures and counters too large for 64 bits.
 */
#include "Monitors/System/SSDHealth.h"

#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

using namespace Orlicat;

namespace {

// A file that cannot be opened is reported here and gives an empty page. ASSERT cannot be used, as
// it needs a function returning void.
std::vector<std::uint8_t> recordedPage(const char *name)
{
    QFile file(TestSupport::fixturePath(QStringLiteral("disk-smart/") + QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

// Writes the lowest byte first. The offset needs eight bytes of room behind it, as nothing checks
// the bounds.
void putWord(std::vector<std::uint8_t> &page, std::size_t offset, std::uint64_t value)
{
    for (std::size_t i = 0; i < 8; ++i)
        page[offset + i] = std::uint8_t(value >> (8 * i));
}

// The temperature is in whole kelvins, low byte first: 374 is 0x0176, stored as 0x76 and 0x01.
std::vector<std::uint8_t> pageWithTemperature(std::uint16_t kelvin)
{
    std::vector<std::uint8_t> page(512);
    page[1] = std::uint8_t(kelvin);
    page[2] = std::uint8_t(kelvin >> 8);
    return page;
}

} // namespace

TEST(SSDHealth, DecodesRecordedPages)
{
    const auto healthy = NVMeSMART::decode(recordedPage("healthy.bin"));
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->criticalWarning, 0);
    ASSERT_TRUE(healthy->temperatureCelsius);
    // 311 K less 273.15.
    EXPECT_NEAR(*healthy->temperatureCelsius, 37.85, 1e-9);
    EXPECT_EQ(healthy->availableSparePercent, 100);
    EXPECT_EQ(healthy->availableSpareThreshold, 10);
    EXPECT_EQ(healthy->percentageUsed, 3);
    // One stored unit stands for 1000 blocks of 512 bytes.
    EXPECT_EQ(healthy->bytesRead, 23456789ull * 512000);
    EXPECT_EQ(healthy->bytesWritten, 34567890ull * 512000);
    EXPECT_EQ(healthy->powerOnHours, 4211u);

    // Warnings as stored, life used beyond 100 %, counters too large to count.
    const auto worn = NVMeSMART::decode(recordedPage("worn.bin"));
    ASSERT_TRUE(worn);
    EXPECT_EQ(worn->criticalWarning, 0x05);
    // Wear may pass 100 and must not be cut to it.
    EXPECT_EQ(worn->percentageUsed, 103);
    EXPECT_EQ(worn->availableSparePercent, 4);
    EXPECT_EQ(worn->bytesRead, UINT64_MAX);
    EXPECT_EQ(worn->bytesWritten, 123ull * 512000);
    EXPECT_EQ(worn->powerOnHours, UINT64_MAX);
}

TEST(SSDHealth, ShortRecordDecodesToNothing)
{
    EXPECT_FALSE(NVMeSMART::decode(std::vector<std::uint8_t>(511)));
    EXPECT_TRUE(NVMeSMART::decode(std::vector<std::uint8_t>(512)));
}

// Kelvins are converted before the limits apply: 278 gives 4.85 and is dropped, 279 gives 5.85 and
// is kept, 374 gives 100.85 and is dropped. An implausible temperature leaves just that figure
// empty; the page still decodes.
TEST(SSDHealth, TemperatureOnlyWithinFiveToAHundredDegrees)
{
    struct Case
    {
        std::uint16_t kelvin;
        std::optional<double> celsius;
    };
    const Case cases[] = {{0, std::nullopt}, {278, std::nullopt}, {279, 5.85}, {373, 99.85}, {374, std::nullopt}};
    for (const Case &c : cases) {
        const auto health = NVMeSMART::decode(pageWithTemperature(c.kelvin));
        ASSERT_TRUE(health);
        ASSERT_EQ(health->temperatureCelsius.has_value(), c.celsius.has_value()) << c.kelvin;
        if (c.celsius) {
            EXPECT_NEAR(*health->temperatureCelsius, *c.celsius, 1e-9) << c.kelvin;
        }
    }
}

// A counter is 16 bytes, the low word and then the high one. It saturates if the high word is set
// or if the conversion to bytes would overflow; 36028797018963 units are the most that fit.
TEST(SSDHealth, CountersSaturateInsteadOfWrapping)
{
    struct Case
    {
        std::uint64_t low;
        std::uint64_t high;
        std::uint64_t bytes;
    };
    const Case cases[] = {
        {1, 0, 512000},
        {0, 1, UINT64_MAX},
        {UINT64_MAX / 512000, 0, (UINT64_MAX / 512000) * 512000},
        {UINT64_MAX / 512000 + 1, 0, UINT64_MAX},
        {UINT64_MAX, 0, UINT64_MAX},
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> page(512);
        putWord(page, 32, c.low);
        putWord(page, 40, c.high);
        EXPECT_EQ(NVMeSMART::decode(page)->bytesRead, c.bytes) << c.low << " " << c.high;
    }

    // Read directly there is no unit to multiply by: 17 stays 17 until the high word is set.
    std::vector<std::uint8_t> page(512);
    putWord(page, 128, 17);
    EXPECT_EQ(NVMeSMART::counter(page, 128), 17u);
    putWord(page, 136, 1);
    EXPECT_EQ(NVMeSMART::counter(page, 128), UINT64_MAX);
}
