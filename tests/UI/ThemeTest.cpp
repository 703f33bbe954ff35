/*
 * Checks the theme at two depths: functions that turn a scheme, alert level or pointer state into
 * colours, and live widgets that are hovered, resized and painted into images. A preferred scheme
 * and a desktop palette go through schemeOf() and Palette::make() to a Palette, from which the
 * looks and fills are derived. Widget tests compare against the palette of ThemeState::shared(),
 * which the whole process shares, so a test that switches the application palette has to put the
 * old one back. Fades are moved on by setting their current time, so no test waits for an
 * animation to run.
 */
#include "UI/Theme/AdviceLine.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Decorations.h"
#include "Kit/Fonts.h"
#include "UI/Theme/StatusDot.h"
#include "UI/Theme/StatusHeadline.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include "TestArtifacts.h"
#include "ThemeFakes.h"
#include "fakes/CpuMemory/SignalCounter.h"
#include "fakes/Power/PrivateBus.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QFontMetricsF>
#include <QHoverEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

// Gives a desktop's palette for either scheme, with window, base and text clearly on one side of
// the lightness scale. The highlight is the same blue in both, so a test can tell an accent taken
// from the desktop from one of the theme's own.
QPalette desktopPalette(ColorScheme scheme)
{
    QPalette palette;
    const bool dark = scheme == ColorScheme::dark;
    // setColor() without a group sets the role for the active, inactive and disabled groups alike,
    // so it does not matter which group a reader asks for.
    palette.setColor(QPalette::Window, dark ? QColor(40, 40, 44) : QColor(239, 239, 239));
    palette.setColor(QPalette::WindowText, dark ? QColor(230, 230, 230) : QColor(20, 20, 20));
    palette.setColor(QPalette::Base, dark ? QColor(30, 30, 32) : QColor(255, 255, 255));
    palette.setColor(QPalette::Highlight, QColor(61, 174, 233));
    return palette;
}

// Switches the application's palette for one scope.
class ScopedAppPalette
{
public:
    // The old palette is saved in the initialiser list, before the body replaces it. Scopes can
    // nest: an inner one saves the outer one's palette and brings it back when it ends.
    explicit ScopedAppPalette(ColorScheme scheme)
        : m_previous(QApplication::palette())
    {
        QApplication::setPalette(desktopPalette(scheme));
    }
    ~ScopedAppPalette() { QApplication::setPalette(m_previous); }

private:
    QPalette m_previous;
};

// Hands the widget a hover event directly, without a real pointer or a shown window. sendEvent()
// returns once the event is handled, so the caller can check the new state on the next line.
void hover(QWidget *widget, bool inside)
{
    // On entering, the old position (-1, -1) lies outside the widget, as it would for a pointer
    // that has just come in.
    QHoverEvent event(inside ? QEvent::HoverEnter : QEvent::HoverLeave, QPointF(2, 2), QPointF(2, 2),
                      inside ? QPointF(-1, -1) : QPointF(2, 2));
    QApplication::sendEvent(widget, &event);
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

// A stated preference wins even over a desktop palette of the other lightness; only without one
// does the palette decide. The first two cases disagree on purpose, since agreeing inputs could
// not show which of them was used.
TEST(Theme, SchemeFollowsThePortalElseThePalettesLightness)
{
    struct Case
    {
        std::optional<ColorScheme> preferred;
        ColorScheme desktop;
        ColorScheme expected;
    };
    const Case cases[] = {
        {ColorScheme::dark, ColorScheme::light, ColorScheme::dark},
        {ColorScheme::light, ColorScheme::dark, ColorScheme::light},
        {std::nullopt, ColorScheme::dark, ColorScheme::dark},
        {std::nullopt, ColorScheme::light, ColorScheme::light},
    };
    for (const Case &c : cases)
        EXPECT_EQ(schemeOf(c.preferred, desktopPalette(c.desktop)), c.expected);

    // The portal's values: 1 prefers dark, 2 light, 0 (no preference) and anything else none.
    EXPECT_EQ(PortalColorScheme::fromPortalValue(1u), ColorScheme::dark);
    EXPECT_EQ(PortalColorScheme::fromPortalValue(2u), ColorScheme::light);
    EXPECT_EQ(PortalColorScheme::fromPortalValue(0u), std::nullopt);
    EXPECT_EQ(PortalColorScheme::fromPortalValue(7u), std::nullopt);
    // A value of the wrong type also counts as no preference, even where its text names a scheme.
    EXPECT_EQ(PortalColorScheme::fromPortalValue(QStringLiteral("dark")), std::nullopt);
    // Older portals answer Read() with the value wrapped once more.
    EXPECT_EQ(PortalColorScheme::fromPortalValue(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u))))),
              ColorScheme::dark);
}

// Runs a fake portal and the real reader on two connections of a private bus, so the values cross
// D-Bus as they would on a desktop, in both the first read and the change signals.
TEST(Theme, PortalPreferenceIsReadAndFollowedOnTheBus)
{
    // No bus: no preference, and no waiting.
    EXPECT_EQ(PortalColorScheme(QDBusConnection(QStringLiteral("no-such-connection"))).preferred(), std::nullopt);

    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    // The service's connection has a name of its own, since QtDBus keeps connections by name and
    // the one opened here has to be closed by that name at the end.
    const QString serviceConnection = QStringLiteral("fake-portal");
    {
        QDBusConnection service = QDBusConnection::connectToBus(bus.address(), serviceConnection);
        ASSERT_TRUE(service.isConnected());
        FakePortalSettings portal(1);
        // ExportAllSlots makes Read() callable over the bus. The object is registered before the
        // service name, so whoever sees the name appear finds the object already there.
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

        PortalColorScheme scheme(bus.connection());
        int changes = 0;
        // Connected before the first answer is in: the total of 3 below includes the step from no
        // preference to dark.
        QObject::connect(&scheme, &ColorSchemeSource::changed, [&] { ++changes; });
        EXPECT_TRUE(spinUntil([&] { return scheme.preferred() == ColorScheme::dark; }));
        // Each new value is sent only after the one before has been seen, so the changes are
        // counted one by one: none to dark, dark to light, light to none.
        portal.setColorScheme(2, service);
        EXPECT_TRUE(spinUntil([&] { return scheme.preferred() == ColorScheme::light; }));
        portal.setColorScheme(0, service);
        EXPECT_TRUE(spinUntil([&] { return !scheme.preferred(); }));
        EXPECT_EQ(changes, 3);
        // Taken off the bus while `portal` still exists, as it is a local of this block.
        service.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }
    // Comes after the block because QtDBus keeps a connection open while QDBusConnection objects
    // still refer to it; `service` is gone by now.
    QDBusConnection::disconnectFromBus(serviceConnection);
}

TEST(Theme, PaletteTakesTheDesktopsTextAndAccentWhenTheyFitTheScheme)
{
    const Palette dark = Palette::make(ColorScheme::dark, desktopPalette(ColorScheme::dark));
    EXPECT_EQ(dark.scheme, ColorScheme::dark);
    EXPECT_EQ(dark.primary, QColor(230, 230, 230));
    // The blue is kept unchanged because it already reads: by the WCAG formula it has about 6.7:1
    // on the base colour (30, 30, 32).
    EXPECT_EQ(dark.accent, QColor(61, 174, 233));
    EXPECT_EQ(dark.content, QColor(30, 30, 32));
    // The secondary text is the primary colour made more transparent. rgb() leaves the alpha out,
    // so the two can be compared here and the opacity on its own below.
    EXPECT_EQ(dark.secondary.rgb(), dark.primary.rgb());
    EXPECT_LT(dark.secondary.alphaF(), 0.6);

    // A light desktop palette under a dark preference would give dark text on
    // dark surfaces: the dark variant keeps its own colours.
    const Palette mismatched = Palette::make(ColorScheme::dark, desktopPalette(ColorScheme::light));
    EXPECT_EQ(mismatched, Palette::dark());
    // The light variant keeps its colours too, its accent at a lightness text reads at.
    Palette lightVariant = Palette::make(ColorScheme::light, desktopPalette(ColorScheme::dark));
    EXPECT_GE(contrastRatio(lightVariant.accent, lightVariant.content), 4.5);
    EXPECT_NEAR(lightVariant.accent.hue(), Palette::light().accent.hue(), 2);
    // The accent was allowed to move in lightness and has been checked above, so it is set back
    // here; the comparison that follows then covers the rest of the palette.
    lightVariant.accent = Palette::light().accent;
    EXPECT_EQ(lightVariant, Palette::light());
}

// Links and symbols are drawn in the accent on the window's own background:
// whatever highlight a desktop palette gives (one made for a selection's
// background), and for either variant, they read at 4.5:1 or better, in the
// highlight's hue; a highlight that already reads is kept as it is.
TEST(Theme, AccentTextReadsOnEveryPalette)
{
    // Sets the active and inactive groups only, the two a window uses while it is enabled, with
    // window and base given apart so that the accent can be tested on both.
    auto desktop = [](QColor window, QColor base, QColor text, QColor highlight) {
        QPalette palette;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Window, window);
            palette.setColor(group, QPalette::Base, base);
            palette.setColor(group, QPalette::WindowText, text);
            palette.setColor(group, QPalette::Highlight, highlight);
        }
        return palette;
    };
    struct Case
    {
        const char *name;
        ColorScheme scheme;
        QPalette desktop;
        // Whether the accent must come out exactly as given. For the two mixed cases this speaks
        // of the variant's own accent, not of the desktop's highlight.
        bool keepsHighlight;
    };
    // By the WCAG formula the dim highlight has about 2.4:1 on its window and the pale one about
    // 3.7:1 on white, so both must be changed. The deep one has about 10:1 on white and must stay.
    const Case cases[] = {
        {"qt6ct dark, dim highlight", ColorScheme::dark,
         desktop(QColor(0x22, 0x20, 0x20), QColor(0x22, 0x20, 0x20), QColor(0xd3, 0xd0, 0xc8), QColor(0x12, 0x60, 0x8a)),
         false},
        {"dark, bright highlight", ColorScheme::dark,
         desktop(QColor(45, 45, 48), QColor(30, 30, 32), QColor(238, 238, 238), QColor(61, 174, 233)), true},
        {"light, pale highlight", ColorScheme::light,
         desktop(QColor(239, 239, 239), Qt::white, Qt::black, QColor(48, 140, 198)), false},
        {"light, deep highlight", ColorScheme::light,
         desktop(QColor(239, 239, 239), Qt::white, Qt::black, QColor(0, 60, 140)), true},
        {"light scheme over a dark desktop", ColorScheme::light,
         desktop(QColor(45, 45, 48), QColor(30, 30, 32), QColor(238, 238, 238), QColor(61, 174, 233)), false},
        {"dark scheme over a light desktop", ColorScheme::dark,
         desktop(QColor(239, 239, 239), Qt::white, Qt::black, QColor(48, 140, 198)), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Palette palette = Palette::make(c.scheme, c.desktop);
        // Tells from the result whether make() took the desktop's colours or kept the variant's
        // own: a content colour other than the desktop's base means its own. That works here
        // because in both mixed cases the two are far apart, such as a dark content colour against
        // a white base.
        const bool ownColours = palette.content != c.desktop.color(QPalette::Active, QPalette::Base);
        // An accent taken from the desktop is drawn on the base and on the window colour, so it
        // must read on both. With the variant's own colours the desktop's window does not count,
        // and the content colour simply stands in both places.
        for (const QColor &background : {palette.content, ownColours ? palette.content
                                                                     : c.desktop.color(QPalette::Active, QPalette::Window)})
            EXPECT_GE(contrastRatio(palette.accent, background), 4.5)
                << qPrintable(palette.accent.name()) << " on " << qPrintable(background.name());
        // The colour make() started from: the variant's own accent when the desktop's palette did
        // not fit the scheme, else the desktop's highlight.
        const QColor given = ownColours ? (c.scheme == ColorScheme::dark ? Palette::dark() : Palette::light()).accent
                                        : c.desktop.color(QPalette::Active, QPalette::Highlight);
        // Changing only the lightness can still shift the hue a little once the channels are
        // rounded, hence the 2 degrees of leeway.
        EXPECT_NEAR(palette.accent.hue(), given.hue(), 2);
        EXPECT_EQ(palette.accent == given, c.keepsHighlight);
    }
}

// Goes through both built-in variants, as the mapping from level to colour must be the same in
// each while the colours themselves differ.
TEST(Theme, LevelColoursAndFillsInLightAndDark)
{
    for (const Palette &palette : {Palette::light(), Palette::dark()}) {
        SCOPED_TRACE(palette.scheme == ColorScheme::dark ? "dark" : "light");
        struct Case
        {
            AlertLevel level;
            QColor dot;
            QColor headline;
            // Empty when the level has no bar at all, which is not the same as a transparent
            // colour. Normal also keeps its headline in the plain text colour, so only its dot is
            // coloured.
            std::optional<QColor> bar;
        };
        const Case cases[] = {
            {AlertLevel::normal, palette.green, palette.primary, std::nullopt},
            {AlertLevel::warning, palette.orange, palette.orange, palette.orange},
            {AlertLevel::critical, palette.red, palette.red, palette.red},
        };
        for (const Case &c : cases) {
            EXPECT_EQ(Theme::dotColor(c.level, palette), c.dot);
            EXPECT_EQ(Theme::headlineColor(c.level, palette), c.headline);
            EXPECT_EQ(Theme::levelBarColor(c.level, palette), c.bar);
        }
        // Orange and red are told apart from each other and from green.
        EXPECT_NE(palette.orange, palette.red);
        EXPECT_GT(palette.green.green(), palette.green.red());

        // The fills are the primary colour at fixed opacities.
        const std::pair<QColor, qreal> fills[] = {
            {Theme::hover(palette), 0.05},     {Theme::selection(palette), 0.09}, {Theme::track(palette), 0.08},
            {Theme::bar(palette), 0.04},       {Theme::alternateRow(palette), 0.035},
            {Theme::gridLine(palette), 0.08},
        };
        for (const auto &[fill, opacity] : fills) {
            EXPECT_EQ(fill.rgb(), palette.primary.rgb());
            // The leeway is a bit more than half of one 8-bit alpha step (1/255 is about 0.0039),
            // yet less than the 0.005 between the closest two opacities, 0.035 and 0.04, so
            // mixed-up fills still fail.
            EXPECT_NEAR(fill.alphaF(), opacity, 0.003);
        }
        EXPECT_EQ(Theme::content(palette), palette.content);
    }
    // Black fills darken a light page, white fills lighten a dark one.
    EXPECT_EQ(Theme::hover(Palette::light()).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(Theme::hover(Palette::dark()).rgb(), QColor(Qt::white).rgb());
}

TEST(Theme, AnimationsEaseOut)
{
    EXPECT_EQ(Theme::quick().durationMs, 150);
    EXPECT_EQ(Theme::smooth().durationMs, 300);
    // A linear curve would give 0.25 and 0.5 at the two middle points and fail both limits.
    for (const Theme::Animation *animation : {&Theme::quick(), &Theme::smooth()}) {
        const QEasingCurve &curve = animation->curve;
        EXPECT_NEAR(curve.valueForProgress(0), 0, 1e-6);
        EXPECT_NEAR(curve.valueForProgress(1), 1, 1e-6);
        // Ease-out: fast at first, slow at the end.
        EXPECT_GT(curve.valueForProgress(0.25), 0.35);
        EXPECT_GT(curve.valueForProgress(0.5), 0.6);
    }
}

// Drives a ThemeState of its own rather than the shared one, through its two inputs: the
// preference source and the application palette.
TEST(Theme, StateFollowsThePreferenceAndTheApplicationPalette)
{
    ScopedAppPalette light(ColorScheme::light);
    auto source = std::make_unique<FakeColorSchemeSource>();
    // The state takes ownership of the source, so this pointer is kept before the move to steer it
    // afterwards; it is good for as long as `state` lives.
    FakeColorSchemeSource *desktop = source.get();
    ThemeState state(std::move(source));
    SignalCounter changes(&state, &ThemeState::paletteChanged);
    EXPECT_EQ(state.palette().scheme, ColorScheme::light);

    desktop->setPreferred(ColorScheme::dark);
    // The application palette is still light, so none of its colours fit and the whole built-in
    // dark variant is expected.
    EXPECT_EQ(state.palette(), Palette::dark());
    EXPECT_EQ(changes.count(), 1);
    // The fake emits changed() even for an equal value, so the state itself has to see that the
    // palette stays the same and keep quiet.
    desktop->setPreferred(ColorScheme::dark); // nothing new
    EXPECT_EQ(changes.count(), 1);

    // Without a preference the application palette's lightness decides.
    desktop->setPreferred(std::nullopt);
    EXPECT_EQ(state.palette().scheme, ColorScheme::light);
    EXPECT_EQ(state.palette().primary, QColor(20, 20, 20));
    {
        // The new palette is read right after the switch, with no event loop run in between, so
        // the state must follow at once.
        ScopedAppPalette dark(ColorScheme::dark);
        EXPECT_EQ(state.palette().scheme, ColorScheme::dark);
        EXPECT_EQ(state.palette().primary, QColor(230, 230, 230));
    }
    EXPECT_EQ(state.palette().scheme, ColorScheme::light);
    // Four changes: to dark by preference, back to light without one, to the dark application
    // palette, and to light again when the inner scope restored it.
    EXPECT_EQ(changes.count(), 4);
}

// The look depends on nothing but the three flags and the palette, so it is checked as a table
// without a widget. Disabled wins over hovered, and pressed wins over hovered.
TEST(Theme, IconButtonLooks)
{
    const Palette p = Palette::light();
    const QColor clear(0, 0, 0, 0);
    struct Case
    {
        const char *name;
        bool hovered, pressed, enabled;
        IconButtonStyle::Look expected;
    };
    const Case cases[] = {
        {"resting", false, false, true, {p.secondary, clear, 1.0}},
        {"hovered", true, false, true, {p.primary, Theme::hover(p), 1.0}},
        // Pressed under the pointer shows the selection fill, not the hover fill.
        {"pressed", true, true, true, {p.primary, Theme::selection(p), 1.0}},
        // Disabled: secondary, no hover fill even under the pointer, dimmed.
        {"disabled-hovered", true, false, false, {p.secondary, clear, 0.35}},
        {"disabled", false, false, false, {p.secondary, clear, 0.35}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IconButtonStyle::Look look = IconButtonStyle::look(c.hovered, c.pressed, c.enabled, p);
        EXPECT_EQ(look.foreground, c.expected.foreground);
        // Backgrounds are compared as 8-bit rgba() values, which leaves out differences in how
        // finely a QColor stores its translucent alpha.
        EXPECT_EQ(look.background.rgba(), c.expected.background.rgba());
        EXPECT_DOUBLE_EQ(look.opacity, c.expected.opacity);
    }
}

// The two kinds of link answer the pointer differently: an accent link gets an underline, a plain
// one changes from the secondary to the primary colour. Pressing dims both to 0.6.
TEST(Theme, TextLinkLooks)
{
    const Palette p = Palette::dark();
    struct Case
    {
        const char *name;
        bool accent, hovered, pressed, enabled;
        TextLinkStyle::Look expected;
    };
    const Case cases[] = {
        {"accent", true, false, false, true, {p.accent, false, 1.0}},
        {"accent-hovered", true, true, false, true, {p.accent, true, 1.0}},
        {"accent-pressed", true, true, true, true, {p.accent, true, 0.6}},
        // Disabled accent links are not underlined on hover and are dimmed to 0.4.
        {"accent-disabled-hovered", true, true, false, false, {p.accent, false, 0.4}},
        {"plain", false, false, false, true, {p.secondary, false, 1.0}},
        {"plain-hovered", false, true, false, true, {p.primary, false, 1.0}},
        {"plain-pressed", false, true, true, true, {p.primary, false, 0.6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextLinkStyle{c.accent}.look(c.hovered, c.pressed, c.enabled, p), c.expected);
    }
}

TEST(Theme, ButtonsFollowThePointer)
{
    IconButton button;
    button.setText(QStringLiteral("…"));
    button.resize(button.sizeHint());
    EXPECT_EQ(button.sizeHint(), QSize(24, 22));
    // Qt sends hover events only to widgets with this attribute. The hover() helper goes round
    // that by sending its own, so without this check a button that is dead under a real pointer
    // would still pass.
    EXPECT_TRUE(button.testAttribute(Qt::WA_Hover));
    const Palette &palette = ThemeState::shared().palette();

    hover(&button, true);
    EXPECT_TRUE(button.isHovering());
    EXPECT_EQ(button.look(), IconButtonStyle::look(true, false, true, palette));
    EXPECT_EQ(button.fade().duration(), 150);
    // Jumps to the end of the fade; before that the fill would be painted at only part of its
    // strength.
    button.fade().setCurrentTime(button.fade().duration());
    // The hover fill shows at the button's middle, over a white page.
    QImage shot(button.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::white);
    // DrawChildren without DrawWindowBackground keeps the button's own background off the image,
    // so the fill is blended with the white page.
    button.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    // White with the primary colour laid over it at 5%: for a black primary each channel becomes
    // 0.95, or about 242 of 255.
    const QColor expected = QColor::fromRgbF(1 - 0.05f * (1 - palette.primary.redF()),
                                             1 - 0.05f * (1 - palette.primary.greenF()),
                                             1 - 0.05f * (1 - palette.primary.blueF()));
    // Sampled near the left edge, halfway down the 22-pixel height, with 2 steps of leeway for
    // rounding in the blend.
    EXPECT_NEAR(shot.pixelColor(2, 11).red(), expected.red(), 2);

    button.setEnabled(false);
    // The pointer is still counted as inside while the button is disabled; only the look changes.
    // The leave event below must be taken in that state too, or the button would look hovered once
    // enabled again.
    EXPECT_EQ(button.look(), IconButtonStyle::look(true, false, false, palette));
    hover(&button, false);
    EXPECT_FALSE(button.isHovering());

    TextLinkButton link(QStringLiteral("Details"), true);
    hover(&link, true);
    EXPECT_TRUE(link.look().underlined);
    link.setEnabled(false);
    EXPECT_FALSE(link.look().underlined);
    EXPECT_DOUBLE_EQ(link.look().opacity, 0.4);
}

// Checks the choice of fill first on its own, then on a label: active beats hovered, hovered gives
// the plain hover fill, and neither gives full transparency.
TEST(Theme, HoverHighlightPrefersActiveOverHover)
{
    for (const Palette &p : {Palette::light(), Palette::dark()}) {
        const QColor accent = withAlpha(p.accent, 0.18);
        EXPECT_EQ(HoverHighlight::fillFor(true, false, p).rgba(), accent.rgba());
        EXPECT_EQ(HoverHighlight::fillFor(true, true, p).rgba(), accent.rgba());
        EXPECT_EQ(HoverHighlight::fillFor(false, true, p).rgba(), Theme::hover(p).rgba());
        EXPECT_EQ(HoverHighlight::fillFor(false, false, p).alpha(), 0);
    }

    QLabel row(QStringLiteral("A row"));
    HoverHighlight *highlight = hoverHighlight(&row, 6, 4, false);
    // A second call returns the highlight already there but still applies its last argument, the
    // active flag: the row now shows the accent fill.
    EXPECT_EQ(hoverHighlight(&row, 6, 4, true), highlight); // one per widget
    hover(&row, true);
    EXPECT_TRUE(highlight->isHovering());
    EXPECT_EQ(highlight->fill().rgba(), withAlpha(ThemeState::shared().palette().accent, 0.18).rgba());
    highlight->setActive(false);
    // The hover from before was remembered under the active fill, so it shows as soon as the row
    // is no longer active.
    EXPECT_EQ(highlight->fill().rgba(), Theme::hover(ThemeState::shared().palette()).rgba());
    EXPECT_EQ(highlight->fade().duration(), 150);
}

// A row hidden while the pointer is over it (the popover closes under the
// pointer) shows up plain again: no leave event ever comes for it.
TEST(Theme, AHiddenRowForgetsItsHover)
{
    QWidget popover;
    auto *row = new QLabel(QStringLiteral("A row"), &popover);
    HoverHighlight *highlight = hoverHighlight(row, 6, 4, false);
    popover.show();
    hover(row, true);
    ASSERT_TRUE(highlight->isHovering());
    // Hiding the parent hides the row with it. No leave event is sent here, so the hide alone has
    // to clear the hover.
    popover.hide();
    popover.show();
    EXPECT_FALSE(highlight->isHovering());
    EXPECT_EQ(highlight->fill().alpha(), 0);
}

TEST(Theme, StripedAndPlainRowsLineUp)
{
    QLabel striped(QStringLiteral("Second row"));
    QLabel plain(QStringLiteral("First row"));
    alternateRow(&striped, true);
    alternateRow(&plain, false);
    alternateRow(&plain, false); // again: one stripe per row
    EXPECT_EQ(plain.findChildren<AlternateRow *>().size(), 1);
    // The striped row and the plain one need equal margins, or the text would jump sideways from
    // row to row.
    EXPECT_EQ(striped.contentsMargins(), plain.contentsMargins());

    // A row on its own has nothing to bleed into: the stripe paints behind
    // the text, the plain row paints nothing there.
    for (QLabel *row : {&striped, &plain})
        row->resize(120, 20);
    // Paints the row alone on white and samples it halfway along its 120 pixels, near the top edge
    // and far from the corners.
    const auto cornerless = [](QWidget &row) {
        QImage shot(row.size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::white);
        row.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        return shot.pixelColor(60, 2);
    };
    EXPECT_NE(cornerless(striped), QColor(Qt::white));
    EXPECT_EQ(cornerless(plain), QColor(Qt::white));
}

// A fill is wider than its row, so it has to be painted outside the row's own rectangle. The test
// therefore grabs the whole panel and looks at both sides of each row.
TEST(Theme, RowFillsBleedPastTheRowWhileItsTextStaysUnderTheHeader)
{
    QWidget panel;
    panel.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(20, 8, 20, 8);
    auto *header = new QLabel(QStringLiteral("Processes"));
    auto *plain = new QLabel(QStringLiteral("First row"));
    auto *striped = new QLabel(QStringLiteral("Second row"));
    auto *active = new QLabel(QStringLiteral("Chosen row"));
    for (QLabel *label : {header, plain, striped, active}) {
        label->setMinimumHeight(20);
        layout->addWidget(label);
    }
    // Takes up the spare height, so the rows stay together at the top.
    layout->addStretch(1);
    alternateRow(plain, false);
    alternateRow(striped, true);
    hoverHighlight(active, 5, AlternateRow::bleed, true);
    panel.resize(220, 110);
    panel.show();
    // Lays the rows out now, so the positions read below are final.
    layout->activate();

    // Every row's text starts where the header's does.
    for (QLabel *row : {plain, striped, active}) {
        // Text starts at the widget's edge plus its contents margin, so it is this sum that must
        // agree, whatever each part is.
        EXPECT_EQ(row->geometry().left() + row->contentsMargins().left(),
                  header->geometry().left() + header->contentsMargins().left());
        EXPECT_EQ(row->geometry().right() - row->contentsMargins().right(),
                  header->geometry().right() - header->contentsMargins().right());
    }

    // The fills reach 8 pixels past the row on both sides, and no further.
    const QImage shot = panel.grab().toImage();
    // Takes x in the panel's coordinates and the row's middle line for y; these match the image's
    // pixels at a device pixel ratio of 1.
    const auto at = [&](QWidget *row, int x) { return shot.pixelColor(x, row->geometry().center().y()); };
    // Two pixels in from the panel's edge no fill reaches: a row starting at the layout's margin
    // of 20 has a fill from 12 on. The samples for such a row are then at 16, inside the fill, and
    // at 10, just outside it.
    const QColor background = at(plain, 2);
    EXPECT_EQ(at(plain, plain->x() - 4), background);
    for (QLabel *row : {striped, active}) {
        SCOPED_TRACE(row->text().toStdString());
        EXPECT_NE(at(row, row->x() - 4), background);
        EXPECT_NE(at(row, row->geometry().right() + 4), background);
        EXPECT_EQ(at(row, row->x() - AlternateRow::bleed - 2), background);
        EXPECT_EQ(at(row, row->geometry().right() + AlternateRow::bleed + 2), background);
    }

    // The fill goes with its row.
    active->hide();
    // A hidden widget keeps its last geometry, so the same spot beside the row can be sampled
    // again.
    const QImage hidden = panel.grab().toImage();
    EXPECT_EQ(hidden.pixelColor(active->x() - 4, active->geometry().center().y()), background);
}

TEST(Theme, AlertEdgeShowsWarningAndCriticalAndFadesOut)
{
    QWidget block;
    block.resize(100, 40);
    AlertEdge *edge = alertEdge(&block, AlertLevel::normal);
    EXPECT_EQ(edge->opacity(), 0); // normal adds nothing
    EXPECT_FALSE(edge->color());
    EXPECT_EQ(edge->geometry(), QRect(0, 0, 2, 40));

    const Palette &palette = ThemeState::shared().palette();
    alertEdge(&block, AlertLevel::critical);
    edge->fade().setCurrentTime(edge->fade().duration());
    EXPECT_EQ(edge->color(), palette.red);
    EXPECT_DOUBLE_EQ(edge->opacity(), 1.0);
    QImage shot(block.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::white);
    block.render(&shot);
    // The bar covers columns 0 and 1, so column 1 must be pure red and column 3 must already match
    // the middle of the block.
    EXPECT_EQ(shot.pixelColor(1, 20), palette.red);
    EXPECT_EQ(shot.pixelColor(3, 20), shot.pixelColor(50, 20)); // the block's own background

    // Back to normal: the red bar fades out over 0.3 s.
    EXPECT_EQ(alertEdge(&block, AlertLevel::normal), edge);
    EXPECT_EQ(edge->fade().duration(), 300);
    edge->fade().setCurrentTime(150);
    // Normal has no bar colour of its own, so the edge must hold on to the old red while it fades,
    // or it would vanish at once.
    EXPECT_EQ(edge->color(), palette.red);
    EXPECT_GT(edge->opacity(), 0);
    EXPECT_LT(edge->opacity(), 1);
    edge->fade().setCurrentTime(300);
    EXPECT_DOUBLE_EQ(edge->opacity(), 0);

    // The bar follows the block's height and its leading edge.
    block.show();
    block.resize(100, 60);
    EXPECT_EQ(edge->geometry(), QRect(0, 0, 2, 60));
    block.setLayoutDirection(Qt::RightToLeft);
    // From right to left the leading edge is the right one: 100 wide less the bar's 2 gives 98.
    EXPECT_EQ(edge->geometry(), QRect(98, 0, 2, 60));
}

// A shown bar that goes from warning to critical (and back) repaints in its
// new colour at once: its fade has nothing to do then.
TEST(Theme, AlertEdgeRepaintsWhenItsLevelChangesColour)
{
    QWidget block;
    block.resize(100, 40);
    AlertEdge *edge = alertEdge(&block, AlertLevel::warning);
    block.show();
    // A window that is not yet exposed gets no paint events, so there would be nothing to count.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&block));
    edge->fade().setCurrentTime(edge->fade().duration());
    struct PaintCounter final : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Only counts; returning false lets the edge handle the event as usual.
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    edge->installEventFilter(&counter);
    // The edge starts at warning, so critical comes first and each round is a real change of
    // colour.
    for (const AlertLevel level : {AlertLevel::critical, AlertLevel::warning}) {
        // Paints still pending from the show or the round before are worked off before the count
        // is cleared, so that they are not taken for the answer to the new level.
        TestSupport::drainEvents();
        counter.paints = 0;
        alertEdge(&block, level);
        EXPECT_TRUE(TestSupport::spinUntil([&] { return counter.paints > 0; }, 2000)) << int(level);
    }
}

TEST(Theme, StatusHeadlineModelByLevel)
{
    for (const Palette &p : {Palette::light(), Palette::dark()}) {
        for (const bool compact : {false, true}) {
            // Goes through the listed cases of the enum rather than naming them, so the model is
            // also held to its rules for a level that joins the list.
            for (const AlertLevel level : allCases<AlertLevel>()) {
                const StatusHeadline::Model model = StatusHeadline::model(level, QStringLiteral("All good."), compact, p);
                EXPECT_EQ(model.dotColor, Theme::dotColor(level, p));
                EXPECT_EQ(model.textColor, Theme::headlineColor(level, p));
                EXPECT_EQ(model.dotDiameter, compact ? 7 : 8);
                // pixelSize() is -1 for a font set in points, so this also makes sure that the
                // headline is sized in pixels.
                EXPECT_EQ(model.font.pixelSize(), compact ? 12 : 13);
                EXPECT_EQ(model.font.weight(), QFont::DemiBold);
                EXPECT_EQ(model.margins, compact ? QMargins(14, 8, 14, 8) : QMargins(14, 12, 14, 12));
            }
        }
    }
}

// clampedLines() breaks a sentence at a width and ends the last allowed line with an ellipsis when
// text is left over. A short sentence comes back whole in one line, an empty one as no lines.
TEST(Theme, LongSentencesStopAtTheEndOfTheSecondLine)
{
    const QFont font = styledFont(TextStyle::body, QFont::DemiBold);
    const QString sentence = QStringLiteral(
        "Memory is under pressure and the disk is almost full, while the connection to the router drops "
        "packets now and then and the processor runs hot.");
    const QStringList lines = clampedLines(sentence, font, 200, 2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(1).endsWith(QChar(0x2026)));
    // The ellipsis counts towards the width too; the extra half pixel allows for fractional text
    // metrics.
    for (const QString &line : lines)
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), 200.5);
    EXPECT_TRUE(sentence.startsWith(lines.at(0)));

    const QStringList shortLines = clampedLines(QStringLiteral("All good."), font, 200, 2);
    EXPECT_EQ(shortLines, QStringList{QStringLiteral("All good.")});
    EXPECT_TRUE(clampedLines({}, font, 200, 2).isEmpty());

    StatusHeadline headline(false);
    headline.setStatus(AlertLevel::warning, sentence);
    // heightForWidth() is negative for a widget whose height does not depend on its width; 80 is
    // used in that case.
    headline.resize(260, headline.heightForWidth(260) > 0 ? headline.heightForWidth(260) : 80);
    // The headline keeps the full sentence even where the drawn text is cut short.
    EXPECT_EQ(headline.shown().sentence, sentence);
    EXPECT_EQ(headline.shown().textColor, ThemeState::shared().palette().orange);
}

TEST(Theme, StatusDotFadesToItsNewColour)
{
    StatusDot dot;
    dot.setDiameter(7);
    EXPECT_EQ(dot.sizeHint(), QSize(7, 7));
    dot.setColor(Qt::green);
    EXPECT_EQ(dot.shownColor(), QColor(Qt::green)); // the first colour shows at once
    dot.setColor(Qt::red);
    EXPECT_EQ(dot.fade().duration(), 300);
    // Moves to the end of the 300 ms, where the shown colour must be exactly the new one and not a
    // blend.
    dot.fade().setCurrentTime(300);
    EXPECT_EQ(dot.shownColor(), QColor(Qt::red));
}

// Builds a sample panel in each scheme and saves its picture for a person to judge; the scheme of
// the shared state is the only thing that can fail here.
TEST(Theme, SavesAPanelToLookAt)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Declared before the panel, so the panel is destroyed first and the old palette comes
        // back only after that.
        ScopedAppPalette desktop(scheme);
        QWidget panel;
        panel.setAutoFillBackground(true);
        panel.resize(340, 220);
        auto *layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *headline = new StatusHeadline(false);
        headline->setStatus(AlertLevel::warning,
                            QStringLiteral("Memory is under pressure: Firefox uses 6.2 GB. Quitting it would free "
                                           "most of it, and the swap would shrink again soon after that."));
        layout->addWidget(headline);
        auto *block = new QWidget;
        auto *blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(14, 6, 14, 6);
        blockLayout->addWidget(new QLabel(QStringLiteral("Memory  7.4 GB of 16 GB")));
        blockLayout->addWidget(new AdviceLine(QStringLiteral("Quit Firefox to free memory.")));
        auto *buttons = new QHBoxLayout;
        auto *icon = new IconButton;
        icon->setText(QStringLiteral("⋯"));
        buttons->addWidget(icon);
        auto *hovered = new IconButton;
        hovered->setText(QStringLiteral("↻"));
        buttons->addWidget(hovered);
        buttons->addWidget(new TextLinkButton(QStringLiteral("Quit Firefox…"), true));
        buttons->addWidget(new TextLinkButton(QStringLiteral("Details"), false));
        buttons->addStretch(1);
        blockLayout->addLayout(buttons);
        layout->addWidget(block);
        for (int i = 0; i < 3; ++i) {
            auto *row = new QLabel(QStringLiteral("Row %1").arg(i + 1));
            auto *rowBox = new QHBoxLayout;
            rowBox->setContentsMargins(14, 0, 14, 0);
            // Only the second of the three rows is striped. The stripe is attached while the row
            // still has no parent; it gets one when its box joins the panel's layout below.
            alternateRow(row, i % 2 == 1);
            rowBox->addWidget(row);
            layout->addLayout(rowBox);
        }
        layout->addStretch(1);
        // The fades of the edge and of the hovered button are set to their ends, 300 and 150 ms,
        // so the picture shows the finished look and not the start of an animation.
        alertEdge(block, AlertLevel::warning)->fade().setCurrentTime(300);
        hover(hovered, true);
        hovered->fade().setCurrentTime(150);
        // The panel is never shown, so styling and layout are brought up to date by hand before
        // the grab.
        panel.ensurePolished();
        layout->activate();
        TestArtifacts::save(panel.grab().toImage(),
                            QStringLiteral("theme-panel-%1").arg(scheme == ColorScheme::dark ? QStringLiteral("dark")
                                                                                            : QStringLiteral("light")));
        // Confirms that the shared state took on the switched application palette, which it does
        // only while no desktop preference is stated.
        EXPECT_EQ(ThemeState::shared().palette().scheme, scheme);
    }
}
