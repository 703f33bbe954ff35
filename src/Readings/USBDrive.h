#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// One attached USB storage device with the link speed it negotiated.
struct USBDrive
{
    std::uint64_t id = 0; // bus and device number; 0 when unknown
    QString name;
    int vendorID = 0;
    int productID = 0;
    std::optional<double> speedMbps;

    bool operator==(const USBDrive &) const = default;
};

} // namespace Orlicat
