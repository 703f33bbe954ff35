#pragma once

#include <QFont>

namespace Orlicat {

// The text styles the views use, sized in pixels at scale 1.
enum class TextStyle { body, callout, subheadline, caption };

// The application's font family at the style's pixel size and weight.
QFont styledFont(TextStyle style, QFont::Weight weight = QFont::Normal);

// A font of `pixels` (fractions allowed) at `weight`, in the application's
// family. Fractional sizes are set in points for the 96 dpi that our images use.
QFont pixelFont(qreal pixels, QFont::Weight weight);

} // namespace Orlicat
