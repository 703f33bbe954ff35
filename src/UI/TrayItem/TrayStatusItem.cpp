#include "UI/TrayItem/TrayStatusItem.h"

#include "Alerts/AlertEngine.h"
#include "Core/Logging.h"
#include "Settings/UserDefaults.h"
#include "Shared/AppBus.h"
#include "UI/Tray/TrayInk.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace Orlicat {

namespace {

const QString statusNotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// Embedded (XEmbed) trays exist only on X11. Elsewhere Qt's embedded item
// finds no tray and only warns that its platform lacks one.
bool embeddedTrayPossible()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

TrayStatusItem::Inputs TrayStatusItem::Inputs::from(const CPUMonitor &cpu, const MemoryMonitor &memory,
                                                     const NetworkMonitor &network, const DiskMonitor &disk,
                                                     const GPUMonitor &gpu, const BatteryMonitor &battery,
                                                     const ThermalMonitor &thermal, const AlertEngine &engine,
                                                     const UserDefaults &defaults,
                                                     std::function<bool()> differentiateWithoutColor)
{
    Inputs inputs;
    inputs.settings = [&defaults, differentiate = std::move(differentiateWithoutColor)] {
        return StatusSettings::read(defaults, differentiate && differentiate());
    };
    inputs.readings = [&] { return StatusReadings::read(cpu, memory, network, disk, gpu, battery, thermal); };
    inputs.worstLevel = [&engine] { return engine.worstLevel(); };
    inputs.active = [&engine] { return engine.active(); };
    return inputs;
}

const QList<int> &TrayStatusItem::statusNotifierSizes()
{
    static const QList<int> sizes{16, 22, 24, 32, 44, 48, 64, 96};
    return sizes;
}

TrayStatusItem::TrayStatusItem(Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_toolTip(QStringLiteral("Orlicat"))
{
    m_icon = menuBarIcon(AlertLevel::normal);
    followTrayHost(QDBusConnection::sessionBus());
}

TrayStatusItem::~TrayStatusItem() = default;

bool TrayStatusItem::isMenuBarReady()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayStatusItem::isInTray() const
{
    switch (m_host) {
    case Host::statusNotifier:
        return m_shown && m_statusNotifier && m_statusNotifier->isRegistered();
    case Host::embedded:
        return m_shown && m_embeddedTray.isAvailable();
    case Host::undecided:
        break;
    }
    return false;
}

void TrayStatusItem::followTrayHost(const QDBusConnection &bus)
{
    delete m_hostWatcher;
    m_hostWatcher = nullptr;
    const quint64 generation = ++m_hostGeneration;
    m_bus = bus;
    if (!bus.isConnected()) {
        if (m_host == Host::undecided)
            useEmbedded();
        return;
    }
    m_hostWatcher = new QDBusServiceWatcher(statusNotifierWatcher, bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    // Only a watcher of this user is the user's tray: one of another user, who
    // took the name first on a shared bus, counts as none.
    const auto judge = [this](quint64 asked) {
        AppBus::findOwner(
            m_bus, m_hostWatcher,
            [this, asked](const AppBus::Owner &watcher) {
                if (asked != m_hostGeneration)
                    return; // an answer older than the last change
                if (watcher.kind == AppBus::Owner::Kind::sameUser)
                    useStatusNotifier();
                else if (m_host == Host::undecided)
                    useEmbedded();
            },
            statusNotifierWatcher);
    };
    connect(m_hostWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this, judge](const QString &, const QString &, const QString &newOwner) {
                ++m_hostGeneration;
                if (!newOwner.isEmpty())
                    judge(m_hostGeneration);
            });
    // The answer comes back to the event loop: a bus that is slow to answer must not hold up the start.
    judge(generation);
}

QSystemTrayIcon &TrayStatusItem::trayIcon()
{
    // Made only once the bus said there is no watcher: Qt would otherwise make
    // an item of its own for the watcher, beside ours.
    if (!m_tray) {
        m_tray = std::make_unique<QSystemTrayIcon>();
        m_tray->setIcon(m_icon);
        m_handedIcon = m_icon.cacheKey();
        m_tray->setToolTip(m_toolTip);
        connect(m_tray.get(), &QSystemTrayIcon::activated, this, &TrayStatusItem::activated);
    }
    return *m_tray;
}

void TrayStatusItem::useEmbedded()
{
    m_host = Host::embedded;
    QSystemTrayIcon &tray = trayIcon();
    // Handed to Qt, an embedded item would pop the menu up over itself at
    // the pointer, beside an open popover.
    tray.setContextMenu(nullptr);
    if (embeddedTrayPossible())
        m_embeddedTray.listen();
    if (m_shown && embeddedTrayPossible()) {
        if (!m_embeddedTray.isAvailable())
            qCInfo(lcApp) << "Orlicat: no system tray yet; the icon shows when one appears";
        tray.show();
    }
}

void TrayStatusItem::useStatusNotifier()
{
    if (m_host == Host::statusNotifier)
        return;
    m_host = Host::statusNotifier;
    if (m_tray)
        m_tray->hide();
    m_statusNotifier = new StatusNotifierItem(this);
    m_statusNotifier->setMenu(m_contextMenu.data());
    connect(m_statusNotifier, &StatusNotifierItem::activated, this,
            [this](std::optional<QPoint> place) {
                clickedAt(place, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
            });
    connect(m_statusNotifier, &StatusNotifierItem::contextMenuRequested, this,
            [this](std::optional<QPoint> place) { clickedAt(place, true); });
    connect(m_statusNotifier, &StatusNotifierItem::secondaryActivated, this, &TrayStatusItem::secondaryClickedAt);
    connect(m_statusNotifier, &StatusNotifierItem::registeredChanged, this, &TrayStatusItem::noticeTray);
    m_state.reset();
    update();
    if (!m_state) {
        StatusItemState normal;
        m_statusNotifier->setIcon(statusNotifierIcon(normal));
        m_statusNotifier->setToolTip(QStringLiteral("Orlicat"), {});
    }
    if (m_shown)
        m_statusNotifier->exportOn(m_bus);
}

void TrayStatusItem::show()
{
    m_shown = true;
    if (m_host == Host::embedded && embeddedTrayPossible())
        trayIcon().show();
    else if (m_host == Host::statusNotifier)
        m_statusNotifier->exportOn(m_bus);
}

void TrayStatusItem::hide()
{
    // An exported item stays on the bus; hosts show what registered.
    m_shown = false;
    if (m_tray)
        m_tray->hide();
}

QRect TrayStatusItem::geometry() const
{
    switch (m_host) {
    case Host::embedded:
        return m_tray ? placeOnScreen(m_tray->geometry()) : QRect();
    case Host::statusNotifier:
        if (!m_clickPlace)
            return {};
        if (const QScreen *screen = QGuiApplication::screenAt(*m_clickPlace))
            return panelPlace(*m_clickPlace, screen->geometry());
        return QRect(*m_clickPlace, QSize(1, 1));
    case Host::undecided:
        break;
    }
    return {};
}

QRect TrayStatusItem::placeOnScreen(const QRect &reported)
{
    if (reported.isEmpty() || reported.topLeft() == QPoint(0, 0))
        return {};
    return reported;
}

QRect TrayStatusItem::panelPlace(const QPoint &point, const QRect &screen)
{
    // Thicker than any panel: the point is not on one along these edges.
    constexpr int farthest = 64;
    const int fromTop = point.y() - screen.top();
    const int fromBottom = screen.bottom() - point.y();
    if (fromTop <= fromBottom && fromTop <= farthest)
        return QRect(point.x(), screen.top(), 1, 2 * fromTop + 1);
    if (fromBottom < fromTop && fromBottom <= farthest)
        return QRect(point.x(), point.y() - fromBottom, 1, 2 * fromBottom + 1);
    return QRect(point, QSize(1, 1));
}

QPoint TrayStatusItem::logicalPlace(const QPoint &native)
{
    // Qt keeps a screen's corner and scales its size by the pixel ratio.
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect logical = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        const QRect nativeRect(logical.topLeft(), (QSizeF(logical.size()) * ratio).toSize());
        if (nativeRect.contains(native))
            return logical.topLeft() + (QPointF(native - logical.topLeft()) / ratio).toPoint();
    }
    return native;
}

void TrayStatusItem::setContextMenu(QMenu *menu)
{
    m_contextMenu = menu;
    if (m_statusNotifier)
        m_statusNotifier->setMenu(menu);
}

void TrayStatusItem::setDrawsReadouts(bool draws)
{
    if (draws == m_drawsReadouts)
        return;
    m_drawsReadouts = draws;
    m_state.reset();
    update();
}

void TrayStatusItem::setPalette(const Palette &palette)
{
    if (palette == m_palette)
        return;
    m_palette = palette;
    m_menuBarIcons.clear();
    m_state.reset();
    update();
}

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

void TrayStatusItem::noticeTray()
{
    const bool inTray = isInTray();
    if (inTray == m_toldInTray)
        return;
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
    if (settings.differentiateWithoutColor != m_differentiate) {
        // The glyphs' marks follow the preference.
        m_differentiate = settings.differentiateWithoutColor;
        m_menuBarIcons.clear();
        m_squareIcons.clear();
        m_state.reset();
    }
    StatusItemState state =
        StatusItemModel::make(settings, m_inputs.readings(), m_inputs.worstLevel(), m_inputs.active(), m_palette);
    if (m_state && m_state->shown == state.shown)
        return;

    m_icon = render(state);
    m_toolTip = state.toolTip();
    m_state = std::move(state);
    ++m_redraws;
    showState();
}

void TrayStatusItem::showState()
{
    // Qt's embedded item repaints at every icon it is handed, the same one too:
    // a readout that only the tooltip shows changes no picture.
    if (m_icon.cacheKey() != m_handedIcon) {
        m_handedIcon = m_icon.cacheKey();
        ++m_pictures;
        if (m_tray)
            m_tray->setIcon(m_icon);
    }
    if (m_tray)
        m_tray->setToolTip(m_toolTip);
    if (!m_statusNotifier || !m_state)
        return;
    const StatusItemState &state = *m_state;
    SniImages icon = statusNotifierIcon(state);
    if (icon != m_statusNotifier->icon())
        m_statusNotifier->setIcon(icon);
    // The title says whose item it is; the readouts and the pillars above
    // normal are the description.
    QStringList lines;
    if (!state.shown.title.isEmpty())
        lines.append(state.shown.title);
    if (!state.shown.tooltip.isEmpty())
        lines.append(state.shown.tooltip);
    m_statusNotifier->setToolTip(QStringLiteral("Orlicat"), lines.join(u'\n'));
    m_statusNotifier->setLabel(state.shown.title, state.shown.title.isEmpty() ? QString() : state.titleGuide);
}

QIcon TrayStatusItem::render(const StatusItemState &state)
{
    if (!state.hasReadouts() || !m_drawsReadouts)
        return menuBarIcon(state.shown.level);
    const bool stacked = state.shown.style == MenuBarStyle::stacked;
    return Orlicat::trayIcon([&state, stacked](qreal scale) {
        return stacked ? MenuBarReadout::stackedImage(state.items, state.badgeSymbol, state.lamp, state.mark,
                                                      state.textColor, scale)
                       : MenuBarReadout::inlineImage(state.items, state.badgeSymbol, state.lamp, state.mark,
                                                     state.textColor, scale);
    });
}

SniImages TrayStatusItem::statusNotifierIcon(const StatusItemState &state)
{
    if (state.hasReadouts() && m_drawsReadouts) {
        // A host that keeps wide icons gets the wide image as it is drawn.
        SniImages images;
        for (const QSize &size : m_icon.availableSizes())
            images.append(SniImage::from(m_icon.pixmap(size).toImage()));
        return images;
    }
    const int key = int(state.shown.level);
    const auto cached = m_squareIcons.constFind(key);
    if (cached != m_squareIcons.constEnd())
        return *cached;
    SniImages images;
    for (const int side : statusNotifierSizes())
        images.append(SniImage::from(MenuBarIcon::squareImage(state.lamp, state.mark, side)));
    m_squareIcons.insert(key, images);
    return images;
}

void TrayStatusItem::accessibilityDisplayChanged()
{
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

void TrayStatusItem::clickedAt(std::optional<QPoint> place, bool contextClick)
{
    m_clickPlace = place ? std::optional(logicalPlace(*place)) : std::nullopt;
    Q_EMIT clicked(contextClick);
}

void TrayStatusItem::secondaryClickedAt(std::optional<QPoint> place)
{
    // A middle click does what the menu's first entry does.
    m_clickPlace = place ? std::optional(logicalPlace(*place)) : std::nullopt;
    if (!m_contextMenu)
        return;
    const QList<QAction *> entries = m_contextMenu->actions();
    for (QAction *entry : entries) {
        if (entry->isSeparator() || !entry->isVisible())
            continue;
        if (entry->isEnabled() && !entry->menu())
            entry->trigger();
        return;
    }
}

} // namespace Orlicat
