#pragma once

#include "Platform/SysRoot.h"
#include "Readings/SSDHealth.h"

#include <cstdint>
#include <optional>
#include <span>

namespace Orlicat {

// Reads and decodes the NVMe SMART / Health Information log page.
namespace NVMeSMART {

// The internal drive's record; none when no internal drive can be read.
std::optional<SSDHealth> readInternal(const SysRoot &root = {});

// None when fewer than 512 bytes are given.
std::optional<SSDHealth> decode(std::span<const std::uint8_t> bytes);

// The low 64 bits of the 128-bit little-endian counter at `offset`, or
// UINT64_MAX when its high 64 bits are not 0. `offset + 16` must lie within `bytes`.
std::uint64_t counter(std::span<const std::uint8_t> bytes, std::size_t offset);

} // namespace NVMeSMART
} // namespace Orlicat
