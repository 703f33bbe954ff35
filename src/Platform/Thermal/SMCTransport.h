#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace Orlicat {

// The kernel side of a System Management Controller connection: one struct
// method call with an 80-byte parameter record in and out.
class SMCTransport
{
public:
    using Record = std::array<std::uint8_t, 80>;

    virtual ~SMCTransport() = default;

    // The reply record; none when the kernel call itself failed.
    virtual std::optional<Record> call(const Record &input) = 0;
};

// The machine's controller; none on Linux, which has no such service (its
// temperatures and fans come from hwmon instead).
std::unique_ptr<SMCTransport> openSMCTransport();

} // namespace Orlicat
