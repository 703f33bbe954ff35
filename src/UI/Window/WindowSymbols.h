#pragma once

// The symbols only the main window draws (sidebar rows and toolbar items),
// added to the shared table (Symbols) on first use.
namespace Orlicat::WindowSymbols {

void ensure();

} // namespace Orlicat::WindowSymbols
