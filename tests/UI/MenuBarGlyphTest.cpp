#include "UI/Tray/MenuBarIcon.h"

#include "TestArtifacts.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace Orlicat;
using Mark = MenuBarIcon::Mark;

namespace {

const QColor orange(255, 159, 10);
const QColor red(255, 69, 58);
const QColor ink(242, 242, 242);
// The drawing itself, without the contour, so colours can be read exactly.
const TrayInk plain{.ink = ink, .contour = std::nullopt};

QColor at(const QImage &image, QPointF point)
{
    const qreal scale = image.devicePixelRatio();
    return image.pixelColor(int(point.x() * scale), int(point.y() * scale));
}

// Covered mostly by `expected`: edges at scale 1 are partly covered.
bool inked(const QColor &pixel, const QColor &expected)
{
    constexpr int tolerance = 10;
    return pixel.alpha() > 150 && std::abs(pixel.red() - expected.red()) <= tolerance
        && std::abs(pixel.green() - expected.green()) <= tolerance && std::abs(pixel.blue() - expected.blue()) <= tolerance;
}

bool nearInk(const QColor &a, const QColor &b)
{
    constexpr int tolerance = 8;
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Points inside the drawing's parts, away from their edges.
const QPointF lampCentre(4.9, 3.8);
const QPointF towerBody(4.9, 13.5);
// Points whose pixels lie wholly inside the band window at scales 1 and 2.
const QPointF bandWindowPoints[] = {{4.9, 9.85}, {4.2, 9.2}, {5.8, 9.2}};
const QPointF beam(19.0, 4.0);
const QPointF cautionInside(15.0, 15.0);
const QPointF criticalBar(15.0, 9.5); // above the caution triangle's apex
const QPointF criticalDot(15.0, 16.0);
const QPointF emptySky(18.5, 12.0); // below the beam, right of the marks

struct Level
{
    const char *name;
    std::optional<QColor> lamp;
    Mark mark;
};

const Level levels[] = {
    {"normal", std::nullopt, Mark::none},
    {"normal-asked-critical", std::nullopt, Mark::critical},
    {"warning", orange, Mark::none},
    {"warning-caution", orange, Mark::caution},
    {"critical", red, Mark::critical},
};

} // namespace

TEST(MenuBarGlyph, DrawsEachLevelAtScaleOneAndTwo)
{
    for (const Level &level : levels) {
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(level.name) + " @" + std::to_string(int(scale)));
            const QImage image = MenuBarIcon::image(level.lamp, level.mark, scale, plain);
            TestArtifacts::save(TestArtifacts::enlarged(TestArtifacts::onPanels(MenuBarIcon::image(level.lamp, level.mark, scale)), 8),
                                QStringLiteral("glyph-%1@%2x").arg(QLatin1String(level.name)).arg(int(scale)));
            EXPECT_EQ(image.size(), QSize(int(22 * scale), int(17 * scale)));
            EXPECT_EQ(image.devicePixelRatio(), scale);

            EXPECT_TRUE(nearInk(at(image, towerBody), ink));
            EXPECT_TRUE(inked(at(image, beam), ink));
            // The band window is cut out of the tower (even-odd fill), and the
            // tray's contour does not fill it: the panel shows through.
            const QImage shipped = MenuBarIcon::image(level.lamp, level.mark, scale);
            for (const QImage &drawn : {image, shipped}) {
                for (const QPointF &window : bandWindowPoints)
                    EXPECT_EQ(at(drawn, window).alpha(), 0) << window.x() << "," << window.y();
                EXPECT_EQ(at(drawn, emptySky).alpha(), 0);
            }

            if (!level.lamp) {
                // An unlit lamp: the round window is empty (at scale 1 its pixel
                // also holds some of the frame), and no mark whatever was asked.
                for (const QImage &drawn : {image, shipped})
                    EXPECT_LT(at(drawn, lampCentre).alpha(), scale == 1.0 ? 64 : 1);
                EXPECT_EQ(at(image, cautionInside).alpha(), 0);
                EXPECT_EQ(at(image, criticalBar).alpha(), 0);
                continue;
            }
            EXPECT_TRUE(nearInk(at(image, lampCentre), *level.lamp));
            // The mark takes the lamp's colour, never the ink.
            switch (level.mark) {
            case Mark::none:
                EXPECT_EQ(at(image, cautionInside).alpha(), 0);
                EXPECT_EQ(at(image, criticalBar).alpha(), 0);
                break;
            case Mark::caution:
                EXPECT_TRUE(nearInk(at(image, cautionInside), *level.lamp));
                EXPECT_EQ(at(image, criticalBar).alpha(), 0);
                break;
            case Mark::critical:
                EXPECT_TRUE(inked(at(image, criticalBar), *level.lamp));
                EXPECT_TRUE(inked(at(image, criticalDot), *level.lamp));
                // The gap between the bar and the dot.
                EXPECT_EQ(at(image, QPointF(15.0, 14.5)).alpha(), 0);
                break;
            }
        }
    }
}

TEST(MenuBarGlyph, StaysInsideItsBounds)
{
    for (const qreal scale : {1.0, 2.0}) {
        const QImage image = MenuBarIcon::image(red, Mark::critical, scale, plain);
        const int leftEdge = int(1.0 * scale); // the base starts at x 1
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < leftEdge; ++x)
                ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << "," << y << " @" << scale;
        }
    }
    // Nothing right of the beam's round cap at 21.625: seen at scale 4.
    const QImage fine = MenuBarIcon::image(red, Mark::critical, 4, plain);
    for (int y = 0; y < fine.height(); ++y)
        EXPECT_EQ(fine.pixelColor(87, y).alpha(), 0) << y;
}

TEST(MenuBarGlyph, TrayInkAddsADarkContourThatReadsOnLightPanels)
{
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage plainImage = MenuBarIcon::image(std::nullopt, Mark::none, scale, plain);
        const QImage tray = MenuBarIcon::image(std::nullopt, Mark::none, scale);
        EXPECT_EQ(tray.size(), plainImage.size());
        EXPECT_EQ(tray.devicePixelRatio(), scale);
        // Just left of the base: empty in the drawing, the contour in the tray image.
        const QPoint outside(int(1.0 * scale) - 1, int(16.5 * scale));
        EXPECT_EQ(plainImage.pixelColor(outside).alpha(), 0);
        const QColor contour = tray.pixelColor(outside);
        EXPECT_GT(contour.alpha(), 100);
        EXPECT_LT(contour.lightness(), 40);
        // The ink itself is unchanged inside the tower, and far-off pixels stay clear.
        EXPECT_TRUE(nearInk(at(tray, towerBody), TrayInk::standard().ink));
        EXPECT_EQ(at(tray, emptySky).alpha(), 0);
    }
}

TEST(MenuBarGlyph, DrawsIntoAViewInTheCallersInk)
{
    // Views draw the glyph in their own text colour, moved where they want it.
    QImage canvas(40, 30, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.translate(10, 5);
        MenuBarIcon::draw(painter, std::nullopt, Mark::none, Qt::black);
    }
    EXPECT_EQ(canvas.pixelColor(14, 18), QColor(Qt::black)); // the tower at (4.9, 13.5) + (10, 5)
    EXPECT_EQ(canvas.pixelColor(4, 18), QColor(Qt::white));
}

TEST(MenuBarGlyph, IconCarriesBothScales)
{
    const QIcon icon = MenuBarIcon::icon(orange, Mark::none);
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(22, 17)));
    EXPECT_TRUE(sizes.contains(QSize(44, 34)));
}
