/*
 * Each update gathers settings, readings and alerts into one StatusItemState and, when what it
 * shows has changed, draws it for the tray. The embedded icon exists from construction and gets
 * every new picture even while hidden, because the StatusNotifierItem's images are made from its
 * icon too. That second item is made when the host watch first reports a watcher, and from then on
 * it is the one in use. m_state is the state last drawn: clearing it before update() forces a
 * redraw, which the palette, readout and accessibility setters rely on.
 */
#include "UI/TrayItem/TrayStatusItem.h"

#include "Alerts/AlertEngine.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/UserDefaults.h"
#include "UI/TrayItem/TrayPlace.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>

namespace Orlicat {

TrayStatusItem::Inputs TrayStatusItem::Inputs::from(const ReadingsFeed &readings, const AlertEngine &engine,
                                                     const UserDefaults &defaults,
                                                     std::function<bool()> differentiateWithoutColor)
{
    // The lambdas hold references, so the feed, the engine and the defaults must outlive the item.
    // An empty differentiateWithoutColor reads as false.
    Inputs inputs;
    inputs.settings = [&defaults, differentiate = std::move(differentiateWithoutColor)] {
        return StatusSettings::read(defaults, differentiate && differentiate());
    };
    inputs.readings = [&readings] { return StatusReadings::read(readings.current()); };
    inputs.worstLevel = [&engine] { return engine.worstLevel(); };
    inputs.active = [&engine] { return engine.active(); };
    return inputs;
}

// m_embedded is built with an icon from m_glyphs, so m_glyphs must stay declared before it:
// members initialise in declaration order, whatever this list says.
TrayStatusItem::TrayStatusItem(Inputs inputs, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_hostWatch(new TrayHostWatch(this))
    , m_clicks(new TrayClicks(this))
    , m_embedded(new EmbeddedTrayIcon(m_glyphs.menuBarIcon(AlertLevel::normal), QStringLiteral("Orlicat"), this))
    , m_clock(clock)
    , m_toolTipPace(clock)
{
    connect(m_embedded, &EmbeddedTrayIcon::activated, m_clicks, &TrayClicks::embeddedActivated);
    connect(m_hostWatch, &TrayHostWatch::answered, this, &TrayStatusItem::hostAnswered);
    // Follow comes after the connections, so that no answer can arrive before hostAnswered
    // listens.
    m_hostWatch->follow(QDBusConnection::sessionBus());
}

TrayStatusItem::~TrayStatusItem() = default;

bool TrayStatusItem::isInTray() const
{
    switch (m_host) {
    case Host::statusNotifier:
        return m_shown && m_statusNotifier && m_statusNotifier->isRegistered();
    case Host::embedded:
        return m_shown && m_embedded->isInTray();
    case Host::undecided:
        break;
    }
    return false;
}

void TrayStatusItem::hostAnswered(bool sameUserWatcher)
{
    // The answers false, true, false give embedded, statusNotifier, statusNotifier: a lost watcher
    // never moves the item back.
    if (sameUserWatcher)
        useStatusNotifier();
    else if (m_host == Host::undecided)
        useEmbedded();
}

void TrayStatusItem::useEmbedded()
{
    m_host = Host::embedded;
    // show() may have been called while the host was undecided; m_shown carries that request here.
    m_embedded->use(m_shown);
}

void TrayStatusItem::useStatusNotifier()
{
    // A repeated answer must not make a second item with a second set of connections.
    if (m_host == Host::statusNotifier)
        return;
    m_host = Host::statusNotifier;
    // This hides the embedded icon alone; m_shown keeps the caller's request for the export at the
    // end.
    m_embedded->hide();
    m_statusNotifier = new StatusNotifierItem(this);
    // A new item has no tooltip yet: the first goes at once.
    m_toolTipPace = ToolTipPace(m_clock);
    m_statusNotifier->setMenu(m_clicks->contextMenu());
    connect(m_statusNotifier, &StatusNotifierItem::activated, m_clicks,
            [this](std::optional<QPoint> place) {
                // The signal brings a place but no modifiers, so the keyboard is asked now: with
                // Ctrl held, the click counts as a context click.
                m_clicks->clickedAt(place, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
            });
    connect(m_statusNotifier, &StatusNotifierItem::contextMenuRequested, m_clicks,
            [this](std::optional<QPoint> place) { m_clicks->clickedAt(place, true); });
    connect(m_statusNotifier, &StatusNotifierItem::secondaryActivated, m_clicks, &TrayClicks::secondaryClickedAt);
    connect(m_statusNotifier, &StatusNotifierItem::registeredChanged, this, &TrayStatusItem::noticeTray);
    // The new item has been given nothing yet. With the old state kept, update() would find it
    // unchanged and return before handing it over.
    m_state.reset();
    update();
    // update() leaves the state empty when an input function is missing; the item then gets the
    // default state's glyph and a bare title.
    if (!m_state) {
        StatusItemState normal;
        m_statusNotifier->setIcon(m_glyphs.statusNotifierIcon(normal, m_embedded->icon()));
        m_statusNotifier->setToolTip(QStringLiteral("Orlicat"), {});
    }
    // Exported last, so that hosts find the icon, menu and tooltip already set.
    if (m_shown)
        m_statusNotifier->exportOn(m_hostWatch->bus());
}

void TrayStatusItem::show()
{
    m_shown = true;
    if (m_host == Host::embedded)
        m_embedded->show();
    else if (m_host == Host::statusNotifier)
        m_statusNotifier->exportOn(m_hostWatch->bus());
}

void TrayStatusItem::hide()
{
    // An exported item stays on the bus; hosts show what registered.
    m_shown = false;
    m_embedded->hide();
}

QRect TrayStatusItem::geometry() const
{
    switch (m_host) {
    case Host::embedded:
        return m_embedded->geometry();
    case Host::statusNotifier: {
        const std::optional<QPoint> place = m_clicks->place();
        // Hosts of StatusNotifierItems tell no place: until a click does,
        // the end of the panel is nearer the icon than the pointer.
        if (!place) {
            const QScreen *screen = QGuiApplication::primaryScreen();
            return screen ? TrayPlace::panelCorner(screen->geometry(), screen->availableGeometry()) : QRect();
        }
        if (const QScreen *screen = QGuiApplication::screenAt(*place))
            return TrayPlace::onPanel(*place, screen->geometry());
        // The click lies on no current screen, for instance after a monitor was unplugged: a
        // one-pixel place is still not empty.
        return QRect(*place, QSize(1, 1));
    }
    case Host::undecided:
        break;
    }
    return {};
}

void TrayStatusItem::setContextMenu(QMenu *menu)
{
    // m_clicks keeps the menu, so one set before a watcher came is picked up in
    // useStatusNotifier().
    m_clicks->setContextMenu(menu);
    if (m_statusNotifier)
        m_statusNotifier->setMenu(menu);
}

void TrayStatusItem::setDrawsReadouts(bool draws)
{
    if (draws == m_glyphs.drawsReadouts())
        return;
    m_glyphs.setDrawsReadouts(draws);
    // The new drawing mode need not alter the state's shown part, so the comparison in update()
    // alone could miss it.
    m_state.reset();
    update();
}

void TrayStatusItem::setPalette(const Palette &palette)
{
    if (palette == m_glyphs.palette())
        return;
    m_glyphs.setPalette(palette);
    m_state.reset();
    update();
}

void TrayStatusItem::holdToolTip(bool held)
{
    if (held == m_toolTipHeld)
        return;
    // Cleared before the call below, since offerToolTip() returns while the hold is on.
    m_toolTipHeld = held;
    if (!held)
        showOnStatusNotifier();
}

void TrayStatusItem::noticeTray()
{
    const bool inTray = isInTray();
    if (inTray == m_toldInTray)
        return;
    // Stored before the signal, so a slot that calls update() does not make it tell the same
    // change again.
    m_toldInTray = inTray;
    Q_EMIT inTrayChanged(inTray);
}

void TrayStatusItem::update()
{
    // An embedding tray that comes later says so to no one: the heartbeat looks.
    noticeTray();
    if (!m_inputs.settings || !m_inputs.readings || !m_inputs.worstLevel || !m_inputs.active)
        return;
    const StatusSettings settings = m_inputs.settings();
    if (settings.differentiateWithoutColor != m_glyphs.differentiates()) {
        // The glyphs' marks follow the preference.
        m_glyphs.setDifferentiates(settings.differentiateWithoutColor);
        m_state.reset();
    }
    StatusItemState state = StatusItemModel::make(settings, m_inputs.readings(), m_inputs.worstLevel(),
                                                  m_inputs.active(), m_glyphs.palette());
    if (m_state && m_state->shown == state.shown) {
        // Figures held back from the host go once their time is up.
        if (m_toolTipPace.isHolding())
            offerToolTip();
        return;
    }

    // Icon and tooltip are taken before the state is moved away.
    const QIcon icon = m_glyphs.render(state);
    const QString toolTip = state.toolTip();
    m_state = std::move(state);
    ++m_redraws;
    // The embedded picture goes first: showOnStatusNotifier() reads m_embedded->icon().
    m_embedded->setPicture(icon, toolTip);
    showOnStatusNotifier();
}

void TrayStatusItem::showOnStatusNotifier()
{
    if (!m_statusNotifier || !m_state)
        return;
    const StatusItemState &state = *m_state;
    SniImages icon = m_glyphs.statusNotifierIcon(state, m_embedded->icon());
    // A new title or tooltip can leave the images as they were; setIcon is then skipped.
    if (icon != m_statusNotifier->icon())
        m_statusNotifier->setIcon(icon);
    m_statusNotifier->setLabel(state.shown.title, state.shown.title.isEmpty() ? QString() : state.titleGuide);
    offerToolTip();
}

void TrayStatusItem::offerToolTip()
{
    if (!m_statusNotifier || !m_state || m_toolTipHeld)
        return;
    // A title "45%" with the tooltip "CPU high" gives two lines; an empty part adds no blank line.
    const StatusItemState &state = *m_state;
    // The title says whose item it is; the readouts and the pillars above
    // normal are the description.
    QStringList lines;
    if (!state.shown.title.isEmpty())
        lines.append(state.shown.title);
    if (!state.shown.tooltip.isEmpty())
        lines.append(state.shown.tooltip);
    const QString description = lines.join(u'\n');
    // When the pace refuses, the host keeps its old tooltip, and a later update() offers again
    // while isHolding() is true.
    if (m_toolTipPace.offer(description, state.shown.level))
        m_statusNotifier->setToolTip(QStringLiteral("Orlicat"), description);
}

void TrayStatusItem::accessibilityDisplayChanged()
{
    m_glyphs.forgetGlyphs();
    m_state.reset();
    update();
}

} // namespace Orlicat
