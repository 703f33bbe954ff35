/*
 * Builds fonts from the application's own: a text style maps to a pixel size, and pixelFont sets
 * size and weight on a copy.
 */
#include "UI/Theme/Fonts.h"

#include <QGuiApplication>

#include <cmath>

namespace Orlicat {

namespace {

qreal pixelsOf(TextStyle style)
{
    switch (style) {
    case TextStyle::body:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::caption:
        return 10;
    }
    return 13;
}

} // namespace

QFont pixelFont(qreal pixels, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    // setPixelSize takes whole numbers only, so 11.5 pixels become 8.625 points.
    if (std::floor(pixels) == pixels)
        font.setPixelSize(int(pixels));
    else
        font.setPointSizeF(pixels * 72.0 / 96.0);
    font.setWeight(weight);
    return font;
}

QFont styledFont(TextStyle style, QFont::Weight weight)
{
    return pixelFont(pixelsOf(style), weight);
}

} // namespace Orlicat
