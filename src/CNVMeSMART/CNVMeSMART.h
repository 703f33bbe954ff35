#pragma once

#include "Platform/SysRoot.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace Orlicat {

// Size of the NVMe SMART / Health Information log page (log identifier 02h).
inline constexpr std::size_t nvmeSMARTLogSize = 512;

// Copies a fresh SMART log of an internal NVMe drive into `out` (at least 512
// bytes) and returns true; returns false and leaves `out` untouched when no
// internal drive answers. Blocks while the drive answers: call it off the main
// thread. Needs the right to open the controller (root on a 0600 device).
bool CNVMeSMARTReadInternal(std::uint8_t *out, const SysRoot &root = {});

namespace CNVMeSMART {

// The controllers on the PCI Express bus that are not removable, as /dev paths
// ("/dev/nvme0"), in controller order.
QStringList internalControllers(const SysRoot &root);

// Issues Get Log Page 02h for all namespaces to the controller at `device` (a
// path on this machine). Writes `out` only on success.
bool readHealthLog(const QString &device, std::uint8_t *out);

} // namespace CNVMeSMART
} // namespace Orlicat
