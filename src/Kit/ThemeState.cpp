/*
 * Keeps one palette current from two inputs: the scheme source's signal and the application's
 * palette-change event. Both lead to refresh(), which computes the palette anew and leaves it to
 * assignIfChanged() whether paletteChanged() is emitted. The shared instance is built on first
 * use, with the application object as its parent.
 */
#include "Kit/ThemeState.h"

#include "Core/Observable.h"
#include "Kit/SurfacePalette.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace Orlicat {

ThemeState::ThemeState(std::unique_ptr<ColorSchemeSource> source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
{
    if (m_source)
        connect(m_source.get(), &ColorSchemeSource::changed, this, &ThemeState::refresh);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    // Set directly and not through refresh(), so construction emits no paletteChanged().
    m_palette = Palette::make(schemeOf(m_source ? m_source->preferred() : std::nullopt, QGuiApplication::palette()),
                              QGuiApplication::palette());
}

ThemeState::~ThemeState() = default;

ThemeState &ThemeState::shared()
{
    static auto *state = [] {
        auto *made = new ThemeState(
            std::make_unique<StandInScheme>(std::make_unique<PortalColorScheme>(QDBusConnection::sessionBus())),
            QCoreApplication::instance());
        // Made before any view connects: the windows' palettes change first,
        // so that views copying a palette on a change copy the new one.
        new SurfacePalette(*made);
        return made;
    }();
    return *state;
}

bool ThemeState::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object also sees the events of other objects, so both the
    // receiver and the type are tested.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        refresh();
    return QObject::eventFilter(watched, event);
}

void ThemeState::refresh()
{
    // Read once, so that the scheme and the palette are worked out from the same desktop colours.
    const QPalette desktop = QGuiApplication::palette();
    assignIfChanged(m_palette, Palette::make(schemeOf(m_source ? m_source->preferred() : std::nullopt, desktop), desktop),
                    [this] { Q_EMIT paletteChanged(); });
}

} // namespace Orlicat
