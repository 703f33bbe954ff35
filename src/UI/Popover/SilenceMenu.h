#pragma once

#include "Alerts/NotificationPolicy.h"
#include "UI/Popover/BannerBand.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace Orlicat {

class Clock;
class FitLabel;
class SilenceCenter;
class TextLinkButton;
class UserDefaults;
class ViewRefresh;

// What the silence controls act on: the mute deadline in the settings and
// the silence centre, which recomputes at once.
struct SilenceControls
{
    UserDefaults *defaults = nullptr;
    SilenceCenter *center = nullptr;
    const Clock *clock = nullptr;

    // Mutes notifications for one hour from now.
    void mute() const;
    // Ends the one-hour mute; quiet hours or Do Not Disturb may still hold.
    void turnBackOn() const;
    std::optional<Silence> active() const;
};

// One silence entry of a menu.
struct SilenceEntry
{
    enum class Act { none, mute, turnBackOn, openPreferences };

    QString text;
    Act act = Act::none;
    bool enabled = true;

    bool operator==(const SilenceEntry &) const = default;
};

// The silence entries of the tray's and the window's menus and of the
// popover's menu, and the banner. Entries made for a menu carry `tag` in their
// data, by which a menu finds and replaces them.
namespace SilenceMenu {

inline constexpr int tag = 4710;

// The entries for a silence. `withPreferences`: the popover's menu, which
// offers "Change quiet hours…" through the settings screen.
QList<SilenceEntry> entries(const std::optional<Silence> &silence, bool withPreferences);

// New actions for the entries of the current silence, parented to `parent`.
QList<QAction *> items(const SilenceControls &controls, QObject *parent,
                       const std::function<void()> &openPreferences = {});
// Replaces the tagged entries of `menu` in place with fresh ones; a menu
// without tagged entries is left as it is.
void refresh(QMenu *menu, const SilenceControls &controls, const std::function<void()> &openPreferences = {});

} // namespace SilenceMenu

// The line near the top of the dashboards while something silences
// notifications: "Notifications muted until 10:30" with "Turn back on", or
// quiet hours with "Settings…", over a divider. Hidden otherwise.
class SilenceBanner final : public BannerBand
{
    Q_OBJECT

public:
    // What the banner shows; none while no silence is active.
    struct Model
    {
        QString label;
        std::optional<QString> actionText;
        SilenceEntry::Act act = SilenceEntry::Act::none;

        bool operator==(const Model &) const = default;
    };
    static std::optional<Model> model(const std::optional<Silence> &silence);

    SilenceBanner(SilenceControls controls, std::function<void()> onOpenPreferences, QWidget *parent = nullptr);

    const std::optional<Model> &shown() const { return m_model; }
    TextLinkButton *actionButton() const { return m_action; }
    void refreshNow();

private:
    void refresh();
    void applyPalette();

    SilenceControls m_controls;
    std::function<void()> m_onOpenPreferences;
    FitLabel *m_label;
    TextLinkButton *m_action;
    QWidget *m_row;
    std::optional<Model> m_model;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
