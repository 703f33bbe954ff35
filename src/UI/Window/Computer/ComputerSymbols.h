#pragma once

// The symbols of the This Computer and devices pages (drives, input devices,
// audio, copying), added to the shared table (Symbols) on first use.
namespace Orlicat::ComputerSymbols {

void ensure();

} // namespace Orlicat::ComputerSymbols
