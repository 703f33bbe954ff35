/*
 * Makes fonts from the application's font at pixel sizes given by text style, and sees to it that
 * the application's font has digits of one width where it can. Fonts take the family the
 * application has when they are made, so the digit check belongs before the first of them: one
 * made earlier keeps the old family.
 */
#include "Kit/Fonts.h"

#include "Core/Logging.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>

namespace Orlicat {

TextStyleMetrics metricsOf(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return {26, QFont::Normal};
    case TextStyle::title:
        return {22, QFont::Normal};
    case TextStyle::title2:
        return {17, QFont::Normal};
    case TextStyle::title3:
        return {15, QFont::Normal};
    case TextStyle::headline:
        return {13, QFont::Bold};
    case TextStyle::body:
        return {13, QFont::Normal};
    case TextStyle::callout:
        return {12, QFont::Normal};
    case TextStyle::subheadline:
        return {11, QFont::Normal};
    case TextStyle::footnote:
        return {10, QFont::Normal};
    case TextStyle::caption:
        return {10, QFont::Normal};
    case TextStyle::caption2:
        return {9, QFont::Normal};
    }
    // Reached only by a value outside the enumeration, which gets the body's metrics.
    return {13, QFont::Normal};
}

QFont pixelFont(qreal pixels, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    // `setPixelSize` takes whole numbers, so 13 goes in as it is, while a fraction goes through
    // points: 12.5 pixels become 12.5 * 72 / 96 = 9.375 points.
    if (std::floor(pixels) == pixels)
        font.setPixelSize(int(pixels));
    else
        font.setPointSizeF(pixels * 72.0 / 96.0);
    font.setWeight(weight);
    return font;
}

QFont styledFont(TextStyle style, std::optional<QFont::Weight> weight)
{
    const TextStyleMetrics metrics = metricsOf(style);
    return pixelFont(metrics.pixels, weight.value_or(metrics.weight));
}

bool digitsAreEqualWidth(const QFont &font)
{
    // Measured large, so that a difference of a fraction of a pixel at text
    // sizes still shows.
    QFont large = font;
    large.setPixelSize(100);
    const QFontMetricsF metrics(large);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        // The tolerance absorbs rounding in the measured widths. At 100 pixels it is 0.01, which
        // scales to about 0.0013 pixels in 13 pixel text.
        if (std::abs(metrics.horizontalAdvance(QLatin1Char(digit)) - zero) > 0.01)
            return false;
    }
    return true;
}

QStringList equalDigitFamilies()
{
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"), QStringLiteral("Liberation Sans"),
            QStringLiteral("Ubuntu")};
}

QString ensureEqualWidthDigits()
{
    QFont font = QGuiApplication::font();
    if (digitsAreEqualWidth(font))
        return QFontInfo(font).family();
    const QString previous = QFontInfo(font).family();
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : equalDigitFamilies()) {
        if (!installed.contains(family))
            continue;
        // A copy of the application's font with just the family replaced, so the desktop's size
        // and weight stay.
        QFont candidate = font;
        candidate.setFamily(family);
        // Being on the list is not enough: the installed font is measured too, and one that fails
        // gives way to the next family.
        if (!digitsAreEqualWidth(candidate))
            continue;
        QGuiApplication::setFont(candidate);
        qCWarning(lcApp) << "Orlicat: the digits of" << previous << "differ in width; using" << family;
        return family;
    }
    qCWarning(lcApp) << "Orlicat: the digits of" << previous
                     << "differ in width and no font with digits of one width is installed; figures may jitter";
    return previous;
}

} // namespace Orlicat
