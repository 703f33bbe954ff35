#pragma once

#include "Core/Clock.h"
#include "UI/TrayItem/EmbeddedTrayIcon.h"
#include "UI/TrayItem/StatusItemModel.h"
#include "UI/TrayItem/StatusNotifierItem.h"
#include "UI/TrayItem/ToolTipPace.h"
#include "UI/TrayItem/TrayClicks.h"
#include "UI/TrayItem/TrayGlyphs.h"
#include "UI/TrayItem/TrayHostWatch.h"

#include <QDBusConnection>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace Orlicat {

class AlertEngine;
class ReadingsFeed;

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
// whose library has no widgets): create it after the readings feed and the alert engine with
// `Inputs::from(...)`, call `show()`, call `update()` at each beat the feed
// publishes, `accessibilityDisplayChanged()` when the colour-differentiation
// preference changes, connect `clicks().clicked(contextClick)` to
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

        // The beat's readings, the engine and the settings store, read at each update.
        static Inputs from(const ReadingsFeed &readings, const AlertEngine &engine, const UserDefaults &defaults,
                           std::function<bool()> differentiateWithoutColor);
    };

    // The kind of tray the item is in; undecided until the bus answered.
    enum class Host { undecided, embedded, statusNotifier };

    // Follows the tray host on the session bus (see hostWatch). `clock`
    // paces the tooltip's figures on hosts of StatusNotifierItems.
    explicit TrayStatusItem(Inputs inputs, const Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~TrayStatusItem() override;

    // Whether the item is shown in a tray now: registered with the watcher,
    // or in an embedding tray.
    bool isInTray() const;
    // Chooses the kind of tray by whether a StatusNotifierItem watcher owns
    // its name on the bus it follows: the item moves to a watcher that comes
    // later and, once with a watcher, stays there through restarts of the
    // panel. Follow another bus with `hostWatch().follow(bus)`.
    TrayHostWatch &hostWatch() const { return *m_hostWatch; }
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

    // The item's pictures; changes to them show at the next update.
    TrayGlyphs &glyphs() { return m_glyphs; }
    // Readouts drawn beside the glyph (see TrayGlyphs); redraws at once.
    void setDrawsReadouts(bool draws);
    // The palette whose orange and red light the lamp and colour the text.
    void setPalette(const Palette &palette);
    // While held (the popover is open), hosts of StatusNotifierItems keep the
    // tooltip they have: one that hears of a new tooltip (xfce4-panel) shows
    // it again under the pointer, over the popover. Released, the tooltip
    // catches up at once (its figures at their pace, see ToolTipPace).
    void holdToolTip(bool held);

    // Hosts of StatusNotifierItems show the menu themselves (over DBusMenu);
    // in an embedded tray a context click reaches `clicks().clicked(true)`
    // and the caller pops it up.
    void setContextMenu(QMenu *menu);
    // The clicks on the item, whichever the tray.
    TrayClicks &clicks() const { return *m_clicks; }
    // The item's place on screen: in an embedded tray the icon's, with a
    // StatusNotifierItem the panel's strip at the last click the host told
    // (see TrayPlace::onPanel); empty where nothing is known.
    QRect geometry() const;

    const std::optional<StatusItemState> &shownState() const { return m_state; }
    // How many times the item was drawn; redraws are expensive enough to count.
    int redrawCount() const { return m_redraws; }
    // The item in its embedded form: the icon and tooltip, and Qt's item.
    EmbeddedTrayIcon &embedded() const { return *m_embedded; }
    // Our item for hosts of StatusNotifierItems; null until a watcher was seen.
    StatusNotifierItem *statusNotifierItem() const { return m_statusNotifier; }

Q_SIGNALS:
    // The item went into a tray (a panel that came late) or left it.
    void inTrayChanged(bool inTray);

private:
    // The host watch's answer: a watcher of this user takes the item; none
    // leaves it where it is, or embedded when undecided.
    void hostAnswered(bool sameUserWatcher);
    void useEmbedded();
    void useStatusNotifier();
    // Hands the shown state to our StatusNotifierItem, when there is one.
    void showOnStatusNotifier();
    // Hands our StatusNotifierItem the shown tooltip when its pace lets it
    // go: the host reads the item again at each new one. The item's ToolTip
    // property is the tooltip last announced, so that every host shows the
    // same one, whether it read it at the signal or later.
    void offerToolTip();
    // Tells `inTrayChanged` when `isInTray` differs from what it last told.
    void noticeTray();

    Inputs m_inputs;
    TrayGlyphs m_glyphs;
    TrayHostWatch *m_hostWatch;
    TrayClicks *m_clicks;
    EmbeddedTrayIcon *m_embedded;
    StatusNotifierItem *m_statusNotifier = nullptr;
    Host m_host = Host::undecided;
    bool m_shown = false;
    bool m_toldInTray = false;
    bool m_toolTipHeld = false;
    const Clock &m_clock;
    ToolTipPace m_toolTipPace;
    std::optional<StatusItemState> m_state;
    int m_redraws = 0;
};

} // namespace Orlicat
