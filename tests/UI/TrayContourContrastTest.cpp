#include "UI/Tray/MenuBarIcon.h"

#include "TestArtifacts.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Orlicat;
using Mark = MenuBarIcon::Mark;

namespace {

// WCAG's relative luminance of an opaque colour.
double luminance(const QColor &c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor &pixel, const QColor &panel)
{
    const double a = pixel.alphaF();
    const auto mix = [a](int top, int bottom) { return int(std::lround(top * a + bottom * (1 - a))); };
    return QColor(mix(pixel.red(), panel.red()), mix(pixel.green(), panel.green()), mix(pixel.blue(), panel.blue()));
}

// For each pixel on the outer edge of the glyph's ink, the best contrast with
// the panel among the pixels outside it within two device pixels (the first
// may be the ink's antialiased rim); sorted, weakest first.
QList<double> edgeContrasts(const QImage &plain, const QImage &tray, const QColor &panel)
{
    const qreal scale = tray.devicePixelRatio();
    const QPainterPath windows = MenuBarIcon::windows();
    const auto solid = [&](int x, int y) { return plain.pixelColor(x, y).alpha() >= 128; };
    QList<double> contrasts;
    for (int y = 2; y + 2 < plain.height(); ++y) {
        for (int x = 2; x + 2 < plain.width(); ++x) {
            if (!solid(x, y))
                continue;
            std::optional<double> best;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // The glyph's windows are left clear on purpose: the panel shows through.
                    if (solid(nx, ny) || windows.contains(QPointF(nx + 0.5, ny + 0.5) / scale))
                        continue;
                    const double c = contrast(over(tray.pixelColor(nx, ny), panel), panel);
                    best = std::max(best.value_or(0), c);
                }
            }
            if (best)
                contrasts.append(*best);
        }
    }
    std::sort(contrasts.begin(), contrasts.end());
    return contrasts;
}

} // namespace

// On a light panel the light ink hardly shows: the contour carries the glyph's
// outline. All round it, it stands off the panel at least as far as WCAG asks
// of graphical objects (3:1). The images on a light and a dark panel are kept
// for a person to look at.
TEST(TrayContour, TheGlyphsOutlineReadsOnLightPanels)
{
    const TrayInk plainInk{.ink = TrayInk::standard().ink, .contour = std::nullopt};
    // White (an XEmbed tray's usual background), the gallery's light panel, a greyer one.
    const QColor lightPanels[] = {QColor(255, 255, 255), QColor(232, 232, 232), QColor(214, 214, 214)};
    struct Level
    {
        std::optional<QColor> lamp;
        Mark mark;
    };
    const Level levels[] = {{std::nullopt, Mark::none}, {QColor(255, 159, 10), Mark::caution}, {QColor(255, 69, 58), Mark::critical}};
    for (const qreal scale : {1.0, 2.0}) {
        for (const auto &[lamp, mark] : levels) {
            const QImage plain = MenuBarIcon::image(lamp, mark, scale, plainInk);
            const QImage tray = MenuBarIcon::image(lamp, mark, scale);
            for (const QColor &panel : {QColor(255, 255, 255), QColor(40, 40, 40)}) {
                QImage shown(tray.size(), QImage::Format_ARGB32);
                shown.fill(panel);
                QImage unscaled = tray;
                unscaled.setDevicePixelRatio(1);
                QPainter(&shown).drawImage(0, 0, unscaled);
                TestArtifacts::save(shown.scaled(shown.size() * 8), QStringLiteral("tray-contour-%1x-%2-%3")
                                                                         .arg(scale)
                                                                         .arg(int(mark))
                                                                         .arg(panel.lightness() > 128 ? "light" : "dark"));
            }
            for (const QColor &panel : lightPanels) {
                SCOPED_TRACE(QStringLiteral("scale %1, mark %2, panel %3")
                                 .arg(scale)
                                 .arg(int(mark))
                                 .arg(panel.name())
                                 .toStdString());
                const QList<double> contrasts = edgeContrasts(plain, tray, panel);
                ASSERT_GT(contrasts.size(), 20);
                // Nearly all the outline, allowing a few corners the antialiasing thins.
                const double weakest = contrasts.at(contrasts.size() / 50);
                EXPECT_GE(weakest, 3.0) << "weakest " << contrasts.first() << ", median " << contrasts.at(contrasts.size() / 2);
            }
        }
    }
}
