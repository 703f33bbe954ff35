/*
 * Keeps a QSystemTrayIcon in step with the alert level, the readouts and the kind of tray host.
 * update() pulls settings, readings and alerts through the functions in m_inputs, has
 * StatusItemModel::make() turn them into a state, and touches the tray only when the shown part
 * differs from the last one drawn. followTrayHost() learns over D-Bus whether a watcher is
 * running, and setDrawsReadouts() then picks the wide image or the plain glyph and decides whether
 * Qt gets the context menu. A changed palette, host or colour preference clears m_state, which
 * makes update() draw again.
 */
#include "UI/StatusItem/TrayStatusItem.h"

#include "Alerts/AlertEngine.h"
#include "Settings/UserDefaults.h"
#include "UI/MenuBar/TrayInk.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMenu>

namespace Orlicat {

namespace {

const QString statusNotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

// The monitors, the engine and the defaults are captured by reference, so they must outlive the
// item that holds these functions.
TrayStatusItem::Inputs TrayStatusItem::Inputs::from(const CPUMonitor &cpu, const MemoryMonitor &memory,
                                                     const NetworkMonitor &network, const DiskMonitor &disk,
                                                     const GPUMonitor &gpu, const BatteryMonitor &battery,
                                                     const ThermalMonitor &thermal, const AlertEngine &engine,
                                                     const UserDefaults &defaults,
                                                     std::function<bool()> differentiateWithoutColor)
{
    Inputs inputs;
    inputs.settings = [&defaults, differentiate = std::move(differentiateWithoutColor)] {
        // An empty function counts as false. It is asked at every read, so a new preference shows
        // at the next update().
        return StatusSettings::read(defaults, differentiate && differentiate());
    };
    inputs.readings = [&] { return StatusReadings::read(cpu, memory, network, disk, gpu, battery, thermal); };
    inputs.worstLevel = [&engine] { return engine.worstLevel(); };
    inputs.active = [&engine] { return engine.active(); };
    return inputs;
}

TrayStatusItem::TrayStatusItem(Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
{
    // Gives the item a glyph and a name until the first update(); nothing is read from the inputs
    // here.
    m_tray.setIcon(menuBarIcon(AlertLevel::normal));
    m_tray.setToolTip(QStringLiteral("Orlicat"));
    connect(&m_tray, &QSystemTrayIcon::activated, this, &TrayStatusItem::activated);
    followTrayHost(QDBusConnection::sessionBus());
}

TrayStatusItem::~TrayStatusItem() = default;

bool TrayStatusItem::isMenuBarReady()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayStatusItem::followTrayHost(const QDBusConnection &bus)
{
    // The pending call is a child of the old watcher and goes with it, so a question still open on
    // an earlier bus reports nothing.
    delete m_hostWatcher;
    m_hostWatcher = nullptr;
    // setDrawsReadouts() raises the number too. Asked at 1, an owner change makes it 2, and the
    // answer carrying 1 is dropped in favour of the newer news.
    const quint64 generation = ++m_hostGeneration;
    if (!bus.isConnected()) {
        setDrawsReadouts(false);
        return;
    }
    // Qt shows the item as a StatusNotifierItem exactly when a watcher is on
    // the session bus; otherwise it embeds a square window in an XEmbed tray.
    m_hostWatcher = new QDBusServiceWatcher(statusNotifierWatcher, bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_hostWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) { setDrawsReadouts(!newOwner.isEmpty()); });
    // The watcher reports only changes, so the present state has to be asked for. Asking after the
    // watcher is connected leaves no gap in which a change could be missed.
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("NameHasOwner"));
    ask << statusNotifierWatcher;
    // The answer comes back to the event loop: a bus that is slow to answer must not hold up the start.
    auto *call = new QDBusPendingCallWatcher(bus.asyncCall(ask), m_hostWatcher);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *answered) {
        answered->deleteLater();
        const QDBusPendingReply<bool> reply = *answered;
        // An error reply changes nothing: the readouts stay as they were.
        if (generation == m_hostGeneration && reply.isValid())
            setDrawsReadouts(reply.value());
    });
}

void TrayStatusItem::show() { m_tray.show(); }
void TrayStatusItem::hide() { m_tray.hide(); }
bool TrayStatusItem::isVisible() const { return m_tray.isVisible(); }
QRect TrayStatusItem::geometry() const { return placeOnScreen(m_tray.geometry()); }

// A rectangle of 24 by 24 at (0, 0) gives an empty one, the same size at (1200, 0) comes back
// unchanged. Callers must be ready for an empty result.
QRect TrayStatusItem::placeOnScreen(const QRect &reported)
{
    if (reported.isEmpty() || reported.topLeft() == QPoint(0, 0))
        return {};
    return reported;
}

void TrayStatusItem::setContextMenu(QMenu *menu)
{
    // Handed to Qt, an embedded item would pop the menu up over itself at
    // the pointer, beside an open popover.
    m_contextMenu = menu;
    m_tray.setContextMenu(m_statusNotifier ? menu : nullptr);
}

void TrayStatusItem::setDrawsReadouts(bool draws)
{
    ++m_hostGeneration; // an answer still on its way is older than this
    // Wide icons mean a StatusNotifierItem host, which shows Qt's menu itself.
    if (draws != m_statusNotifier) {
        m_statusNotifier = draws;
        // m_contextMenu is a QPointer, so a menu deleted in the meantime is handed over as null.
        m_tray.setContextMenu(draws ? m_contextMenu.data() : nullptr);
    }
    if (draws == m_drawsReadouts)
        return;
    m_drawsReadouts = draws;
    // make() is not told of m_drawsReadouts, so the new state may equal the old one; without the
    // reset update() would then skip the redraw.
    m_state.reset();
    update();
}

void TrayStatusItem::setPalette(const Palette &palette)
{
    if (palette == m_palette)
        return;
    m_palette = palette;
    // The cached glyphs were drawn with the old palette's lamp colour.
    m_menuBarIcons.clear();
    m_state.reset();
    update();
}

// The cache is keyed by the level alone, so code that changes m_palette or m_differentiate must
// also clear m_menuBarIcons.
QIcon TrayStatusItem::menuBarIcon(AlertLevel level)
{
    const auto cached = m_menuBarIcons.constFind(int(level));
    if (cached != m_menuBarIcons.constEnd())
        return *cached;
    const QIcon icon = MenuBarIcon::icon(StatusItemModel::lampColor(level, m_palette),
                                         StatusItemModel::mark(level, m_differentiate));
    m_menuBarIcons.insert(int(level), icon);
    return icon;
}

void TrayStatusItem::update()
{
    // Calling an empty std::function throws, so nothing is drawn until all four inputs are set.
    if (!m_inputs.settings || !m_inputs.readings || !m_inputs.worstLevel || !m_inputs.active)
        return;
    // The settings are read first because menuBarIcon(), reached through render(), takes the mark
    // from m_differentiate.
    const StatusSettings settings = m_inputs.settings();
    if (settings.differentiateWithoutColor != m_differentiate) {
        // The glyphs' marks follow the preference.
        m_differentiate = settings.differentiateWithoutColor;
        m_menuBarIcons.clear();
        m_state.reset();
    }
    StatusItemState state =
        StatusItemModel::make(settings, m_inputs.readings(), m_inputs.worstLevel(), m_inputs.active(), m_palette);
    // When `shown` is equal the whole new state is dropped, so the icon, the tooltip and
    // shownState() keep their earlier values.
    if (m_state && m_state->shown == state.shown)
        return;

    m_tray.setIcon(render(state));
    m_tray.setToolTip(state.toolTip());
    // Moved only now, since the icon and the tooltip above are made from it.
    m_state = std::move(state);
    ++m_redraws;
}

QIcon TrayStatusItem::render(const StatusItemState &state)
{
    if (!state.hasReadouts() || !m_drawsReadouts)
        return menuBarIcon(state.shown.level);
    const bool stacked = state.shown.style == MenuBarStyle::stacked;
    // The lambda borrows `state`, which update() moves away after this call, so it must not be
    // kept for later drawing.
    return Orlicat::trayIcon([&state, stacked](qreal scale) {
        return stacked ? MenuBarReadout::stackedImage(state.items, state.badgeSymbol, state.lamp, state.mark,
                                                      state.textColor, scale)
                       : MenuBarReadout::inlineImage(state.items, state.badgeSymbol, state.lamp, state.mark,
                                                     state.textColor, scale);
    });
}

void TrayStatusItem::accessibilityDisplayChanged()
{
    // Cleared even when the preference reads the same as before, so this call redraws in any case
    // once the inputs are set.
    m_menuBarIcons.clear();
    m_state.reset();
    update();
}

void TrayStatusItem::activated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
        // Every click counts: a quick second click reports only a double
        // click and must still toggle the popover.
        Q_EMIT clicked(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
        break;
    case QSystemTrayIcon::Context:
        Q_EMIT clicked(true);
        break;
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
}

} // namespace Orlicat
