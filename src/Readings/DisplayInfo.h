#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// One display mode: its size in points and in pixels.
struct DisplayModeInfo
{
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::uint32_t ioFlags = 0; // nativeModeFlag marks the panel's preferred mode

    bool operator==(const DisplayModeInfo &) const = default;
};

// One online display with its current mode and native resolution.
struct DisplayInfo
{
    std::uint32_t id = 0;
    QString name;
    bool isBuiltIn = false;
    DisplayModeInfo current;
    std::optional<int> nativeWidth;  // both present or both absent
    std::optional<int> nativeHeight;
    std::optional<double> refreshRate;

    bool operator==(const DisplayInfo &) const = default;
};

} // namespace Orlicat
