/*
 * Checks the brand block and the application icon: the metrics of both sizes, the version text,
 * what a screen reader is told, and where the icon's pixels land. Some tests only compare values
 * from static functions, while others build real widgets, which need a live QApplication. The icon
 * passed to a constructor selects the path under test: a null QIcon gives the drawn glyph, and the
 * one from art() gives the installed picture.
 */
#include "Core/AppInfo.h"
#include "UI/Theme/AppBrand.h"
#include "Kit/ThemeState.h"

#include "TestArtifacts.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Builds the icon in memory from the application's own art, so the installed-icon path does not
// depend on the desktop's icon theme.
QIcon art()
{
    QIcon icon;
    for (const int size : {32, 64})
        icon.addPixmap(QPixmap::fromImage(AppIconArt::image(size)));
    return icon;
}

} // namespace

TEST(AppBrand, SmallAndLargeForms)
{
    const AppBrand::Model small = AppBrand::model(false, QStringLiteral("1.2.3"));
    EXPECT_EQ(small.iconSize, 24);
    EXPECT_EQ(small.spacing, 7);
    EXPECT_EQ(small.lineSpacing, 0);
    EXPECT_EQ(small.nameSize, 14);
    EXPECT_EQ(small.versionSize, 9.5);
    EXPECT_EQ(small.name, QStringLiteral("Orlicat"));
    EXPECT_EQ(small.versionLine, QStringLiteral("Version 1.2.3"));

    const AppBrand::Model large = AppBrand::model(true, QStringLiteral("1.2.3"));
    EXPECT_EQ(large.iconSize, 38);
    EXPECT_EQ(large.spacing, 10);
    EXPECT_EQ(large.lineSpacing, 1);
    EXPECT_EQ(large.nameSize, 18);
    EXPECT_EQ(large.versionSize, 10.5);
}

TEST(AppBrand, VersionComesFromTheBuildAndAMissingOneReadsAsADash)
{
    EXPECT_EQ(AppInfo::version(), QStringLiteral(ORLICAT_VERSION));
    EXPECT_EQ(AppInfo::displayedVersion(QString()), QStringLiteral("\u2014"));
    EXPECT_EQ(AppInfo::displayedVersion(QStringLiteral("  ")), QStringLiteral("\u2014"));
    // The dash is substituted before the model is built, so the model just puts "Version " in
    // front of whatever it receives.
    EXPECT_EQ(AppBrand::model(false, AppInfo::displayedVersion({})).versionLine, QStringLiteral("Version \u2014"));
}

TEST(AppBrand, ReadAsOneElementWithNameAndVersion)
{
    AppBrand brand(false, nullptr, QIcon());
    // Lets show() run the normal show handling without a window appearing on screen.
    brand.setAttribute(Qt::WA_DontShowOnScreen);
    brand.show();
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(&brand);
    ASSERT_NE(spoken, nullptr);
    // Literal concatenation works only while ORLICAT_VERSION is itself a string literal.
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Orlicat, Version " ORLICAT_VERSION));
    // The icon and the two lines are not read again on their own.
    for (int index = 0; index < spoken->childCount(); ++index)
        EXPECT_TRUE(spoken->child(index)->state().invisible) << index;
    // Without this, a brand with no accessible children would pass the loop above without checking
    // anything.
    EXPECT_GT(spoken->childCount(), 0);
}

TEST(AppIcon, InstalledIconIsDrawnLargerThanItsFrameCentred)
{
    AppIcon installed(24, nullptr, art());
    EXPECT_TRUE(installed.drawsInstalledIcon());
    EXPECT_EQ(installed.sizeHint(), QSize(24, 24));
    const QRectF picture = installed.pictureRect();
    // The picture overhangs the 24-unit frame by about 2.9 on each side, so its rectangle starts
    // at a negative offset while the centre stays at 12.
    EXPECT_NEAR(picture.width(), 29.832, 1e-3);
    EXPECT_EQ(picture.center(), QPointF(12, 12));
}

TEST(AppIcon, WithoutAnInstalledIconTheGlyphIsFittedInThePrimaryColour)
{
    AppIcon glyph(24, nullptr, QIcon());
    EXPECT_FALSE(glyph.drawsInstalledIcon());
    const QRectF picture = glyph.pictureRect();
    EXPECT_DOUBLE_EQ(picture.width(), 24);
    // The glyph keeps a 22:17 shape: at full width 24 its height is about 18.55, which leaves its
    // top near 2.73.
    EXPECT_NEAR(picture.height(), 24 * 17.0 / 22.0, 1e-9);
    EXPECT_EQ(picture.center(), QPointF(12, 12));

    glyph.resize(24, 24);
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    // At ratio 4 the 96-pixel image covers exactly the 24-unit widget, and the enlargement gives
    // solid areas to sample away from blended edges.
    image.setDevicePixelRatio(4);
    image.fill(Qt::transparent);
    glyph.render(&image);
    TestArtifacts::save(image, QStringLiteral("app-icon-glyph"));
    // The tower's base: solid primary ink.
    const QColor primary = ThemeState::shared().palette().primary;
    // pixelColor() takes device pixels, hence the factor 4. Glyph units scale by 24/22, so y is 4
    // * (2.73 + 17.89), truncated to 82, and x is 20.
    const QColor base = image.pixelColor(4 * 5, int(4 * (picture.top() + 16.4 * 24 / 22.0)));
    EXPECT_EQ(base.alpha(), 255);
    EXPECT_EQ(base.rgb(), primary.rgb());
}

TEST(AppIcon, ArtKeepsTheApplicationIconMargin)
{
    const QImage icon = AppIconArt::image(128);
    // Transparent in the margin, the tile's blue inside it.
    EXPECT_EQ(icon.pixelColor(4, 64).alpha(), 0);
    EXPECT_EQ(icon.pixelColor(64, 20).alpha(), 255);
    EXPECT_GT(icon.pixelColor(64, 20).blue(), icon.pixelColor(64, 20).red());
    // Menu sizes fill their square.
    EXPECT_EQ(AppIconArt::image(16).pixelColor(1, 8).alpha(), 255);
    EXPECT_TRUE(AppIcon(16, nullptr, QIcon()).accessibleName().isEmpty());
}
