#include "Kit/SurfacePalette.h"

#include "Kit/ThemeState.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace Orlicat {

namespace {

// Marks a window whose palette is ours to replace.
constexpr const char *ownedProperty = "orlicatSurfacePalette";

StandInScheme *sharedStandIn = nullptr;

QColor grey(bool dark, int light, int darkValue)
{
    return dark ? QColor(darkValue, darkValue, darkValue) : QColor(light, light, light);
}

} // namespace

QPalette surfacePalette(const Palette &ours, const QPalette &desktop)
{
    // Lightness is judged by the desktop's window colour alone. A dark theme on a desktop with a
    // window grey of 239 gets the palette built below, with a window grey of 44; on a dark desktop
    // the palette is returned unchanged.
    if (schemeOf(std::nullopt, desktop) == ours.scheme)
        return desktop;
    const bool dark = ours.scheme == ColorScheme::dark;
    const QColor text = ours.primary;
    const QColor window = grey(dark, 239, 44);
    const QColor button = grey(dark, 239, 58);
    const QColor disabledText = grey(dark, 150, 120);
    QPalette palette(text, button, grey(dark, 255, 80), grey(dark, 160, 24), grey(dark, 184, 40), text,
                     QColor(255, 255, 255), ours.content, window);
    QColor placeholder = text;
    placeholder.setAlphaF(0.5f);
    // The constructor above fills all groups alike and leaves these roles to be set here. The
    // disabled group then gets a grey highlight and grey text, so that it differs from the active
    // one.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Midlight, grey(dark, 227, 66));
        palette.setColor(group, QPalette::Shadow, grey(dark, 118, 0));
        palette.setColor(group, QPalette::AlternateBase, grey(dark, 247, 38));
        palette.setColor(group, QPalette::Highlight, off ? grey(dark, 145, 80) : ours.accent);
        palette.setColor(group, QPalette::HighlightedText, QColor(255, 255, 255));
        palette.setColor(group, QPalette::Link, ours.accent);
        palette.setColor(group, QPalette::LinkVisited, ours.accent);
        palette.setColor(group, QPalette::ToolTipBase, window);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
        if (off) {
            palette.setColor(group, QPalette::WindowText, disabledText);
            palette.setColor(group, QPalette::Text, disabledText);
            palette.setColor(group, QPalette::ButtonText, disabledText);
        }
    }
    return palette;
}

SurfacePalette::SurfacePalette(ThemeState &theme)
    : QObject(&theme)
    , m_theme(theme)
{
    // A filter on the application object sees the events of its widgets, so windows made later are
    // caught without registering.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    connect(&theme, &ThemeState::paletteChanged, this, &SurfacePalette::applyAll);
    applyAll();
}

bool SurfacePalette::eventFilter(QObject *watched, QEvent *event)
{
    // Polished once before a window first shows, so it never paints in the
    // desktop's colours first.
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow())
            apply(widget);
    }
    return QObject::eventFilter(watched, event);
}

void SurfacePalette::applyAll()
{
    // Listing top-level widgets needs a widget application; under a plain QGuiApplication there
    // are none to paint.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        apply(window);
}

void SurfacePalette::apply(QWidget *window) const
{
    // `setPalette` itself sets WA_SetPalette, so after the first pass our own windows look like
    // those with a palette of their own. The property tells them apart; without it a second theme
    // change would skip them.
    const bool owned = window->property(ownedProperty).toBool();
    // Palettes set by the window's own code (tooltips, a gallery's frame) stay.
    if (!owned && window->testAttribute(Qt::WA_SetPalette))
        return;
    const QPalette desktop = QGuiApplication::palette();
    const QPalette wanted = surfacePalette(m_theme.palette(), desktop);
    if (wanted == desktop) {
        // The desktop's own palette fits: the window follows it again.
        if (owned) {
            // An empty palette clears WA_SetPalette as well, so with the mark gone the window
            // counts as untouched and can be taken over again at the next change.
            window->setProperty(ownedProperty, QVariant());
            window->setPalette(QPalette());
        }
        return;
    }
    window->setProperty(ownedProperty, true);
    window->setPalette(wanted);
}

StandInScheme::StandInScheme(std::unique_ptr<ColorSchemeSource> desktop)
    : m_desktop(std::move(desktop))
{
    if (m_desktop)
        connect(m_desktop.get(), &ColorSchemeSource::changed, this, [this] {
            // While a preference is stated, a change on the desktop does not alter the answer, so
            // it is not passed on.
            if (!m_stated)
                Q_EMIT changed();
        });
    sharedStandIn = this;
}

StandInScheme::~StandInScheme()
{
    // A newer instance may have taken the pointer over, and destroying an older one must not clear
    // it.
    if (sharedStandIn == this)
        sharedStandIn = nullptr;
}

std::optional<ColorScheme> StandInScheme::preferred() const
{
    if (m_stated)
        return m_preferred;
    return m_desktop ? m_desktop->preferred() : std::nullopt;
}

void StandInScheme::state(std::optional<ColorScheme> preferred)
{
    ThemeState::shared(); // made with its stand-in
    if (!sharedStandIn)
        return;
    // The flag is separate from the value because none can be stated too: `preferred()` then
    // returns none instead of asking the desktop.
    sharedStandIn->m_stated = true;
    sharedStandIn->m_preferred = preferred;
    Q_EMIT sharedStandIn->changed();
}

void StandInScheme::reset()
{
    if (!sharedStandIn || !sharedStandIn->m_stated)
        return;
    sharedStandIn->m_stated = false;
    Q_EMIT sharedStandIn->changed();
}

} // namespace Orlicat
