#pragma once

#include "UI/StatusItem/StatusItemModel.h"

#include <QDBusConnection>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSystemTrayIcon>

#include <functional>
#include <optional>

class QDBusServiceWatcher;
class QMenu;

namespace Orlicat {

// The tray item: the glyph lit in the worst level's colour, the chosen
// readouts and a connection badge, and a tooltip with the readouts and the
// pillars above normal. Redraws only when what it shows changes.
//
// How to wire (from the tray factory main.cpp hands the delegate, since the
// delegate's library has no widgets): create it after the monitors and the alert engine with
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

    // Follows the tray host on the session bus (see followTrayHost).
    explicit TrayStatusItem(Inputs inputs, QObject *parent = nullptr);
    ~TrayStatusItem() override;

    // Whether the desktop has a tray to show the item in.
    static bool isMenuBarReady();
    // Draws readouts exactly while the tray host keeps wide icons: hosts of
    // StatusNotifierItems do (a watcher owns its name on `bus`), embedded
    // (XEmbed) trays squeeze them square. Asks without waiting and follows
    // the watcher coming and going; until the bus answered, no readouts.
    void followTrayHost(const QDBusConnection &bus);

    void show();
    void hide();
    bool isVisible() const;

    // Redraws when the shown state changed; main thread.
    void update();
    // Forgets the cached glyphs and the shown state and redraws at once, so a
    // new colour-differentiation preference shows without waiting.
    void accessibilityDisplayChanged();

    // The plain glyph of a level, cached until the next accessibility change.
    QIcon menuBarIcon(AlertLevel level);

    // Readouts beside the glyph (wide image) or only in the tooltip.
    void setDrawsReadouts(bool draws);
    bool drawsReadouts() const { return m_drawsReadouts; }
    // The palette whose orange and red light the lamp and colour the text.
    void setPalette(const Palette &palette);

    // Hosts of StatusNotifierItems show the menu themselves; in an embedded
    // tray a context click reaches `clicked(true)` and the caller pops it up.
    void setContextMenu(QMenu *menu);
    // The item's place on screen; empty where the host does not tell or the
    // item has no place yet.
    QRect geometry() const;
    // `reported` as a place on screen: an embedded item is mapped at the
    // screen's origin until its tray takes it, which is no place yet.
    static QRect placeOnScreen(const QRect &reported);

    const std::optional<StatusItemState> &shownState() const { return m_state; }
    QIcon currentIcon() const { return m_tray.icon(); }
    QString toolTip() const { return m_tray.toolTip(); }
    // How many times the item was drawn; redraws are expensive enough to count.
    int redrawCount() const { return m_redraws; }
    QSystemTrayIcon &trayIcon() { return m_tray; }

Q_SIGNALS:
    // A click on the item; `contextClick` for the context button or a Control-click.
    void clicked(bool contextClick);

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    QIcon render(const StatusItemState &state);

    Inputs m_inputs;
    QSystemTrayIcon m_tray;
    Palette m_palette = Palette::dark();
    // Qt chooses the kind of item once, when it is made; so do we.
    bool m_statusNotifier = false;
    QPointer<QMenu> m_contextMenu;
    bool m_drawsReadouts = false;
    bool m_differentiate = false;
    std::optional<StatusItemState> m_state;
    QHash<int, QIcon> m_menuBarIcons;
    int m_redraws = 0;
    QDBusServiceWatcher *m_hostWatcher = nullptr;
    // Counts host questions and answers: a reply older than the last change is stale.
    quint64 m_hostGeneration = 0;
};

} // namespace Orlicat
