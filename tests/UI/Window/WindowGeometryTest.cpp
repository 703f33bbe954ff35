/*
 * Checks the window's placement rules on plain rectangles, without opening a window. An output and
 * its work area give the usable area, which limits the default and smallest sizes. The opening
 * frame comes from the saved one where that is still usable, otherwise from the default. A frame
 * stored as text has to read back unchanged, and malformed text has to give nothing.
 */
#include "UI/Window/WindowGeometry.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(WindowGeometry, OpeningFrames)
{
    const QRect screen(0, 0, 1920, 1080);
    const QRect small(0, 0, 1024, 640);
    const QRect tiny(0, 0, 560, 440);
    struct Case
    {
        const char *name;
        std::optional<QRect> saved;
        std::optional<QRect> available;
        QRect expected;
    };
    // The default is centred: (1920 - 1180) / 2 = 370 and (1080 - 780) / 2 = 150. A saved frame
    // partly off the screen is moved back by its size: 1920 - 1000 = 920 and 1080 - 700 = 380.
    const QList<Case> cases{
        {"nothing saved", std::nullopt, screen, QRect(370, 150, 1180, 780)},
        {"no screen", std::nullopt, std::nullopt, QRect(0, 0, 1180, 760)},
        {"small screen", std::nullopt, small, QRect(20, 20, 984, 600)},
        {"screen below the minimum", std::nullopt, tiny, QRect(0, 0, 560, 440)},
        {"saved", QRect(100, 80, 1000, 700), screen, QRect(100, 80, 1000, 700)},
        {"saved below the minimum", QRect(100, 80, 600, 400), screen, QRect(370, 150, 1180, 780)},
        {"saved tiled at half a small output", QRect(644, 27, 636, 741), screen, QRect(644, 27, 636, 741)},
        {"saved on a larger display", QRect(200, 100, 2400, 1300), screen, QRect(0, 0, 1920, 1080)},
        {"saved partly off the screen", QRect(1500, 900, 1000, 700), screen, QRect(920, 380, 1000, 700)},
        {"saved on a display now gone", QRect(3000, 100, 1000, 700), screen, QRect(370, 150, 1180, 780)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowGeometry::initialFrame(c.saved, c.available), c.expected) << c.name;
}

TEST(WindowGeometry, SizesAndStoredText)
{
    EXPECT_EQ(WindowGeometry::defaultSize(QRect(0, 0, 1024, 640)), QSize(984, 600));
    EXPECT_EQ(WindowGeometry::minimumSize(QRect(0, 0, 1920, 1080)), QSize(600, 480));
    EXPECT_EQ(WindowGeometry::minimumSize(QRect(0, 0, 560, 440)), QSize(560, 440));

    // The negative x has to survive the round trip: a position may be negative, while a zero or
    // negative size is refused below.
    const QRect frame(-20, 35, 1180, 780);
    EXPECT_EQ(WindowGeometry::parse(WindowGeometry::format(frame)), frame);
    for (const char *bad : {"", "1 2 3", "1 2 3 4 5", "a b c d", "0 0 0 780", "0 0 100 -5", "1.5 2 3 4"})
        EXPECT_FALSE(WindowGeometry::parse(QString::fromLatin1(bad))) << bad;
}

// A 1280 × 800 output whose panels the system does not report: the window
// and its title bar must still fit.
TEST(WindowGeometry, ScreenWithoutAWorkArea)
{
    const QRect output(0, 0, 1280, 800);
    // A work area equal to the whole output counts as unreported, so a twentieth stays free on
    // each side: 1280 / 20 = 64 and 800 / 20 = 40.
    const QRect area = WindowGeometry::usableArea(output, output);
    EXPECT_EQ(area, QRect(64, 40, 1152, 720));
    const QRect frame = WindowGeometry::initialFrame(std::nullopt, area);
    EXPECT_LE(frame.height(), 680);
    EXPECT_TRUE(output.contains(frame));

    const QRect workArea(0, 32, 1280, 768);
    EXPECT_EQ(WindowGeometry::usableArea(output, workArea), workArea);
}
