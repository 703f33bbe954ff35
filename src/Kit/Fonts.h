#pragma once

#include <QFont>
#include <QStringList>

#include <optional>

namespace Orlicat {

// The text styles of every view, sized in pixels at scale 1:
// large title 26, title 22, title2 17, title3 15, headline 13 bold, body 13,
// callout 12, subheadline 11, footnote 10, caption 10, caption2 9.
enum class TextStyle { largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote, caption, caption2 };

// A style's size in pixels and its own weight (bold for the headline).
struct TextStyleMetrics
{
    qreal pixels;
    QFont::Weight weight;
};
TextStyleMetrics metricsOf(TextStyle style);

// The application's font family at the style's pixel size, at `weight` when
// given, else at the style's own weight.
QFont styledFont(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);

// A font of `pixels` (fractions allowed) at `weight`, in the application's
// family. Fractional sizes are set in points for the 96 dpi that our images use.
QFont pixelFont(qreal pixels, QFont::Weight weight);

// Whether the ten digits of `font` are all of one width, so that figures
// that change every second do not make the text around them jitter.
bool digitsAreEqualWidth(const QFont &font);

// The families tried, in order, when the desktop's font has digits of
// unequal width: common desktop fonts whose digits are of one width.
QStringList equalDigitFamilies();

// Checked once at start: keeps the application's font when its digits are of
// one width; otherwise switches to the first installed family of
// `equalDigitFamilies()` and logs it (or logs that none was found). Returns
// the family in use afterwards.
QString ensureEqualWidthDigits();

} // namespace Orlicat
