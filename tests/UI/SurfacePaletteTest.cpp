#include "Kit/Palette.h"
#include "Kit/SurfacePalette.h"
#include "Kit/ThemeState.h"
#include "UI/Popover/OnboardingView.h"
#include "UI/Popover/PopoverWindow.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Orlicat;

namespace {

// A desktop whose portal states one scheme over a Qt palette of the other
// lightness: no Qt theme plugin follows the desktop's dark style, or the reverse.
struct MixedDesktop
{
    ColorScheme qtPalette;
    ColorScheme preferred;
    const char *name;
};

QPalette qtPaletteOf(ColorScheme scheme)
{
    QPalette palette = std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")))->standardPalette();
    if (scheme == ColorScheme::light)
        return palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, QColor(45, 45, 48));
        palette.setColor(group, QPalette::WindowText, QColor(238, 238, 238));
        palette.setColor(group, QPalette::Base, QColor(30, 30, 32));
        palette.setColor(group, QPalette::Text, QColor(238, 238, 238));
        palette.setColor(group, QPalette::Button, QColor(58, 58, 62));
        palette.setColor(group, QPalette::ButtonText, QColor(238, 238, 238));
    }
    return palette;
}

double surfaceLuminance(QColor color)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    color = color.toRgb();
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The contrast ratio of two opaque colours, 1 to 21.
double surfaceContrast(const QColor &a, const QColor &b)
{
    const double x = surfaceLuminance(a), y = surfaceLuminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

ColorScheme surfaceSide(const QColor &surface)
{
    return surface.lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

QImage shownImage(QWidget &window)
{
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QCoreApplication::processEvents();
    return window.grab().toImage();
}

// The colour at `point` of `widget`, in the grab of its window.
QColor pixelOf(const QImage &image, const QWidget &widget, QPoint point)
{
    const QPoint inWindow = widget.mapTo(widget.window(), point) * image.devicePixelRatio();
    return image.pixelColor(inWindow);
}

class SurfacePaletteTest : public ::testing::TestWithParam<MixedDesktop>
{
protected:
    void SetUp() override
    {
        QApplication::setPalette(qtPaletteOf(GetParam().qtPalette));
        StandInScheme::state(GetParam().preferred);
        ASSERT_EQ(ThemeState::shared().palette().scheme, GetParam().preferred);
    }
    void TearDown() override
    {
        StandInScheme::reset();
        QApplication::setPalette(m_previous);
    }

    // Our text reads on the surface, and the surface is of our scheme.
    static void expectReads(const QColor &surface, const char *where)
    {
        const Palette &ours = ThemeState::shared().palette();
        EXPECT_EQ(surfaceSide(surface), ours.scheme) << where << ": " << qPrintable(surface.name());
        EXPECT_GE(surfaceContrast(ours.primary, surface), 4.5) << where << ": " << qPrintable(ours.primary.name())
                                                          << " on " << qPrintable(surface.name());
    }

    // A Qt-drawn button: its face is of our scheme and its text reads on it.
    static void expectButtonReads(const QImage &image, const QAbstractButton &button, const char *where)
    {
        const QColor face = pixelOf(image, button, QPoint(4, button.height() / 2));
        EXPECT_EQ(surfaceSide(face), ThemeState::shared().palette().scheme) << where << ": " << qPrintable(face.name());
        EXPECT_GE(surfaceContrast(button.palette().color(QPalette::ButtonText), face), 4.5) << where;
    }

private:
    QPalette m_previous = QApplication::palette();
};

} // namespace

// The guide in the popover: the window behind its text, and its Qt-drawn buttons.
TEST_P(SurfacePaletteTest, GuideInPopover)
{
    PopoverWindow popover;
    auto *guide = new OnboardingView([](std::function<void(bool)>) {}, [] {}, false);
    popover.setContent(guide);
    guide->setPage(2);
    popover.resize(popover.fittedSize());
    const QImage image = shownImage(popover);
    expectReads(image.pixelColor(1, 1), "popover corner");
    expectReads(pixelOf(image, *guide->titleText(), QPoint(guide->titleText()->width() - 1, 0)), "behind the title");
    for (QAbstractButton *button : {guide->dismissButton(), guide->backButton(), guide->advanceButton()}) {
        ASSERT_NE(button, nullptr);
        if (qobject_cast<QPushButton *>(button))
            expectButtonReads(image, *button, qPrintable(button->text()));
    }
}

// The main window's Qt-drawn button and a dialog it opens, made before and after the scheme is known.
TEST_P(SurfacePaletteTest, WindowButtonAndDialog)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Serial number")));
    auto *copy = new QPushButton(QStringLiteral("Copy"));
    layout->addWidget(copy);
    const QImage image = shownImage(window);
    expectReads(image.pixelColor(1, 1), "window");
    expectButtonReads(image, *copy, "Copy");

    QDialog dialog(&window);
    auto *dialogLayout = new QVBoxLayout(&dialog);
    dialogLayout->addWidget(new QLabel(QStringLiteral("Quit Firefox?")));
    auto *confirm = new QPushButton(QStringLiteral("Quit"));
    dialogLayout->addWidget(confirm);
    const QImage dialogImage = shownImage(dialog);
    expectReads(dialogImage.pixelColor(1, 1), "dialog");
    expectButtonReads(dialogImage, *confirm, "Quit");
}

// When the desktop's palette comes to agree with the scheme, windows take the desktop's own again.
TEST_P(SurfacePaletteTest, FollowsTheDesktopOnceItAgrees)
{
    QWidget window;
    shownImage(window);
    StandInScheme::state(GetParam().qtPalette);
    EXPECT_FALSE(window.testAttribute(Qt::WA_SetPalette));
    EXPECT_EQ(window.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    StandInScheme::state(GetParam().preferred);
    expectReads(window.palette().color(QPalette::Window), "window again");
}

INSTANTIATE_TEST_SUITE_P(Desktops, SurfacePaletteTest,
                         ::testing::Values(MixedDesktop{ColorScheme::light, ColorScheme::dark, "DarkOverLightQt"},
                                           MixedDesktop{ColorScheme::dark, ColorScheme::light, "LightOverDarkQt"}),
                         [](const ::testing::TestParamInfo<MixedDesktop> &info) { return std::string(info.param.name); });
