/*
 * Turns the raw bytes of a drive's health log into a record. readInternal() fills a buffer of
 * exactly the log's size and passes it to decode(), which checks the length once and then picks
 * fields at fixed offsets. Counts that do not fit in 64 bits become UINT64_MAX, which therefore
 * means "too large" and not a real figure.
 */
#include "Monitors/System/SSDHealth.h"

#include "CNVMeSMART/CNVMeSMART.h"

#include <array>

namespace Orlicat::NVMeSMART {
namespace {

// One data unit is 1000 blocks of 512 bytes.
constexpr std::uint64_t dataUnitBytes = 512000;

std::uint64_t word(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        value |= std::uint64_t(bytes[offset + i]) << (8 * i);
    return value;
}

std::uint64_t dataUnitsToBytes(std::uint64_t units)
{
    std::uint64_t product = 0;
    // A saturated count stays saturated, and so does a product that overflows; 3 units give
    // 1536000 bytes.
    if (units == UINT64_MAX || __builtin_mul_overflow(units, dataUnitBytes, &product))
        return UINT64_MAX;
    return product;
}

} // namespace

std::uint64_t counter(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    if (word(bytes, offset + 8) != 0)
        return UINT64_MAX;
    return word(bytes, offset);
}

std::optional<SSDHealth> decode(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < nvmeSMARTLogSize)
        return std::nullopt;
    SSDHealth health;
    health.criticalWarning = bytes[0];
    // The temperature is in whole kelvins, low byte first: 36 01 is 310, or 36.85 °C. A value
    // outside 5 to 100 °C, such as an unfilled 0, is not stored.
    const double celsius = double(std::uint16_t(bytes[1] | (bytes[2] << 8))) - 273.15;
    if (celsius >= 5.0 && celsius <= 100.0)
        health.temperatureCelsius = celsius;
    health.availableSparePercent = bytes[3];
    health.availableSpareThreshold = bytes[4];
    health.percentageUsed = bytes[5];
    health.bytesRead = dataUnitsToBytes(counter(bytes, 32));
    health.bytesWritten = dataUnitsToBytes(counter(bytes, 48));
    health.powerOnHours = counter(bytes, 128);
    return health;
}

std::optional<SSDHealth> readInternal(const SysRoot &root)
{
    std::array<std::uint8_t, nvmeSMARTLogSize> bytes{};
    if (!CNVMeSMARTReadInternal(bytes.data(), root))
        return std::nullopt;
    return decode(bytes);
}

} // namespace Orlicat::NVMeSMART
