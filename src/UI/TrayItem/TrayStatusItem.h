#pragma once

#include "UI/TrayItem/EmbeddedTrayPresence.h"
#include "UI/TrayItem/StatusItemModel.h"
#include "UI/TrayItem/StatusNotifierItem.h"

#include <QDBusConnection>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

class QDBusServiceWatcher;
class QMenu;

namespace Orlicat {

// The tray item: the glyph lit in the worst level's colour, the chosen
// readouts and a connection badge, and a tooltip with the readouts and the
// pillars above normal. Redraws only when what it shows changes.
//
// Two kinds of tray: hosts of StatusNotifierItems (Plasma, GNOME's
// AppIndicator extension, Xfce, waybar) get our own StatusNotifierItem, with
// the square glyph at the sizes hosts ask for, the readouts as a text label
// and in the tooltip, the menu over DBusMenu and the place of each click;
// embedded (XEmbed) trays get Qt's QSystemTrayIcon, whose square shows the
// glyph and whose tooltip the readouts. Which one is asked of the session
// bus without waiting; a watcher that comes later moves the item to it.
//
// How to wire (from the tray factory the composition hands the application,
// whose library has no widgets): create it after the monitors and the alert engine with
// `Inputs::from(...)`, call `show()`, call `update()` at the end of every
// heartbeat, `accessibilityDisplayChanged()` when the colour-differentiation
// preference changes, connect `clicked(contextClick)` to
// `PopoverHost::statusItemClicked` and hand the context menu to
// `setContextMenu`. `show()` works before the desktop has a tray: the item
// appears in the first tray that comes.
class TrayStatusItem final : public QObject
{
    Q_OBJECT

public:
    // Where the item reads from; each is called at every update.
    struct Inputs
    {
        std::function<StatusSettings()> settings;
        std::function<StatusReadings()> readings;
        std::function<AlertLevel()> worstLevel;
        std::function<QList<PillarStatus>()> active;

        // The monitors, the engine and the settings store, read live.
        static Inputs from(const CPUMonitor &cpu, const MemoryMonitor &memory, const NetworkMonitor &network,
                           const DiskMonitor &disk, const GPUMonitor &gpu, const BatteryMonitor &battery,
                           const ThermalMonitor &thermal, const AlertEngine &engine, const UserDefaults &defaults,
                           std::function<bool()> differentiateWithoutColor);
    };

    // The kind of tray the item is in; undecided until the bus answered.
    enum class Host { undecided, embedded, statusNotifier };

    // The icon sizes, in pixels, hosts of StatusNotifierItems choose from:
    // panel sizes at scale 1 and 2.
    static const QList<int> &statusNotifierSizes();

    // Follows the tray host on the session bus (see followTrayHost).
    explicit TrayStatusItem(Inputs inputs, QObject *parent = nullptr);
    ~TrayStatusItem() override;

    // Whether the desktop has an embedding tray now (Qt's answer).
    static bool isMenuBarReady();
    // Whether the item is shown in a tray now: registered with the watcher,
    // or in an embedding tray.
    bool isInTray() const;
    // Chooses the kind of tray by whether a StatusNotifierItem watcher owns
    // its name on `bus`: asks without waiting, and moves the item to a
    // watcher that comes later. Once with a watcher, the item stays there
    // through restarts of the panel.
    void followTrayHost(const QDBusConnection &bus);
    Host host() const { return m_host; }

    void show();
    void hide();
    // Whether the item was asked to show (it may wait for a tray).
    bool isVisible() const { return m_shown; }

    // Redraws when the shown state changed; main thread.
    void update();
    // Forgets the cached glyphs and the shown state and redraws at once, so a
    // new colour-differentiation preference shows without waiting.
    void accessibilityDisplayChanged();

    // The plain glyph of a level, cached until the next accessibility change.
    QIcon menuBarIcon(AlertLevel level);

    // Readouts drawn beside the glyph (a wide image), for hosts that keep
    // wide icons; off by default, as no host known so far does: embedded
    // trays and hosts of StatusNotifierItems squeeze the image square.
    void setDrawsReadouts(bool draws);
    bool drawsReadouts() const { return m_drawsReadouts; }
    // The palette whose orange and red light the lamp and colour the text.
    void setPalette(const Palette &palette);

    // Hosts of StatusNotifierItems show the menu themselves (over DBusMenu);
    // in an embedded tray a context click reaches `clicked(true)` and the
    // caller pops it up.
    void setContextMenu(QMenu *menu);
    // The item's place on screen: in an embedded tray the icon's, with a
    // StatusNotifierItem the panel's strip at the last click the host told
    // (see panelPlace); empty where nothing is known.
    QRect geometry() const;
    // `reported` as a place on screen: an embedded item is mapped at the
    // screen's origin until its tray takes it, which is no place yet.
    static QRect placeOnScreen(const QRect &reported);
    // The place of an item clicked at `point` on a panel along the nearer top
    // or bottom edge of `screen`: panels centre their icons, so the panel
    // reaches as far past the point as the screen's edge lies before it. A
    // point far from both edges is its own place.
    static QRect panelPlace(const QPoint &point, const QRect &screen);
    // A host's click point, in the window system's pixels, in Qt's logical
    // coordinates (they differ on scaled screens).
    static QPoint logicalPlace(const QPoint &native);

    const std::optional<StatusItemState> &shownState() const { return m_state; }
    // The icon in its embedded form.
    QIcon currentIcon() const { return m_icon; }
    QString toolTip() const { return m_toolTip; }
    // How many times the item was drawn; redraws are expensive enough to count.
    int redrawCount() const { return m_redraws; }
    // How many new pictures the item was handed; each costs the tray a repaint.
    int pictureCount() const { return m_pictures; }
    // Qt's item for embedded trays (made on first use).
    QSystemTrayIcon &trayIcon();
    // Our item for hosts of StatusNotifierItems; null until a watcher was seen.
    StatusNotifierItem *statusNotifierItem() const { return m_statusNotifier; }

Q_SIGNALS:
    // A click on the item; `contextClick` for the context button or a Control-click.
    void clicked(bool contextClick);
    // The item went into a tray (a panel that came late) or left it.
    void inTrayChanged(bool inTray);

private:
    void useEmbedded();
    void useStatusNotifier();
    void activated(QSystemTrayIcon::ActivationReason reason);
    void clickedAt(std::optional<QPoint> place, bool contextClick);
    void secondaryClickedAt(std::optional<QPoint> place);
    QIcon render(const StatusItemState &state);
    SniImages statusNotifierIcon(const StatusItemState &state);
    void showState();
    // Tells `inTrayChanged` when `isInTray` differs from what it last told.
    void noticeTray();

    Inputs m_inputs;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    StatusNotifierItem *m_statusNotifier = nullptr;
    Host m_host = Host::undecided;
    QDBusConnection m_bus{QString()};
    bool m_shown = false;
    bool m_toldInTray = false;
    // Asked at every heartbeat: kept until the X server tells of a change.
    mutable EmbeddedTrayPresence m_embeddedTray;
    Palette m_palette = Palette::dark();
    QPointer<QMenu> m_contextMenu;
    bool m_drawsReadouts = false;
    bool m_differentiate = false;
    std::optional<StatusItemState> m_state;
    QIcon m_icon;
    QString m_toolTip;
    std::optional<QPoint> m_clickPlace;
    QHash<int, QIcon> m_menuBarIcons;
    QHash<int, SniImages> m_squareIcons;
    int m_redraws = 0;
    int m_pictures = 0;
    qint64 m_handedIcon = 0; // the cache key of the icon the tray has
    QDBusServiceWatcher *m_hostWatcher = nullptr;
    // Counts host questions: a reply to an earlier question is stale.
    quint64 m_hostGeneration = 0;
};

} // namespace Orlicat
