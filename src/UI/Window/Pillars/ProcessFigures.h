#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace Orlicat {

struct Palette;

// The texts and colours of one process's figures, shared by the process
// table and the process page.
namespace ProcessFigures {

// "12.5%".
QString cpuText(double percent);
// Red from 1.5 times the limit, orange from the limit, else invalid (primary).
QColor cpuColor(double percent, double limit, const Palette &palette);
// "512 MB", "1.0 GB" (Format::bytes).
QString memoryText(double bytes);
// "< 0.1 W" below 0.05 W, else "2.3 W".
QString energyText(double watts);

} // namespace ProcessFigures

} // namespace Orlicat
