/*
 * Offers the one-hour mute, and the way to end it, in menus and in a dashboard banner, both built
 * from the current Silence. A click writes or removes the snoozed-until setting and then has
 * SilenceCenter recompute; the centre's activeChanged signal is what brings the banner up to date.
 * Menus are not connected to that signal here: refresh() has to be called on them, and it finds
 * their old actions by the tag that items() puts in the data. Menu entries and banner each switch
 * over the kind of silence, so a new kind needs a case in both places.
 */
#include "UI/Popover/SilenceMenu.h"

#include "Alerts/SilenceCenter.h"
#include "Core/Clock.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Theme/Accessibility.h"
#include "Kit/ButtonStyles.h"
#include "UI/Theme/Divider.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace Orlicat {

// Needs all three pointers set, as does turnBackOn(); active() alone copes with a null centre and
// then reports no silence.
void SilenceControls::mute() const
{
    const QDateTime now = clock->now();
    // The deadline is kept in seconds since the epoch, with milliseconds as the fraction: muting
    // at 1000.250 stores 4600.25. The centre gets the same `now`, so both work from one instant.
    defaults->setValue(SettingsKey::notificationsSnoozedUntil, double(now.addSecs(3600).toMSecsSinceEpoch()) / 1000.0);
    center->refresh(now);
}

void SilenceControls::turnBackOn() const
{
    const QDateTime now = clock->now();
    defaults->remove(SettingsKey::notificationsSnoozedUntil);
    center->refresh(now);
}

std::optional<Silence> SilenceControls::active() const
{
    return center ? center->active() : std::nullopt;
}

namespace SilenceMenu {

QList<SilenceEntry> entries(const std::optional<Silence> &silence, bool withPreferences)
{
    using Act = SilenceEntry::Act;
    if (!silence)
        return {{QCoreApplication::translate("SilenceMenu", "Mute Notifications for 1 Hour"), Act::mute, true}};
    // While something silences, the first entry is a disabled line that says what it is; an entry
    // to act on follows only where the kind offers one.
    QList<SilenceEntry> list{{SilenceCenter::label(*silence), Act::none, false}};
    switch (silence->kind) {
    case Silence::Kind::snooze:
        list.append({QCoreApplication::translate("SilenceMenu", "Turn Notifications Back On"), Act::turnBackOn, true});
        break;
    case Silence::Kind::quietHours:
        if (withPreferences)
            list.append({QCoreApplication::translate("SilenceMenu", "Change Quiet Hours\u2026"), Act::openPreferences,
                         true});
        break;
    // Nothing can be done about this kind from here, so the label stands alone.
    case Silence::Kind::focus:
        break;
    }
    return list;
}

QList<QAction *> items(const SilenceControls &controls, QObject *parent, const std::function<void()> &openPreferences)
{
    QList<QAction *> actions;
    // An empty openPreferences drops the settings entry from the list, so the handler below that
    // calls it is never made around an empty function.
    for (const SilenceEntry &entry : entries(controls.active(), bool(openPreferences))) {
        auto *action = new QAction(entry.text, parent);
        action->setData(tag);
        action->setEnabled(entry.enabled);
        switch (entry.act) {
        case SilenceEntry::Act::none:
            break;
        case SilenceEntry::Act::mute:
            // The handlers hold copies of the controls, which are just pointers: the caller's
            // SilenceControls may go away, but the objects it points to must outlive the action.
            // The action itself is the connection's context, so the handler ends with it.
            QObject::connect(action, &QAction::triggered, action, [controls] { controls.mute(); });
            break;
        case SilenceEntry::Act::turnBackOn:
            QObject::connect(action, &QAction::triggered, action, [controls] { controls.turnBackOn(); });
            break;
        case SilenceEntry::Act::openPreferences:
            QObject::connect(action, &QAction::triggered, action, [openPreferences] { openPreferences(); });
            break;
        }
        actions.append(action);
    }
    return actions;
}

void refresh(QMenu *menu, const SilenceControls &controls, const std::function<void()> &openPreferences)
{
    // Works on a copy of the action list, since the menu's own list changes as actions are
    // removed.
    const QList<QAction *> present = menu->actions();
    QAction *before = nullptr;
    bool found = false;
    for (QAction *action : present) {
        if (action->data() == tag) {
            found = true;
            continue;
        }
        // The first untagged action after the tagged block marks the place for the new entries. If
        // the block ends the menu, `before` stays null and insertActions() appends, which is the
        // same place.
        if (found) {
            before = action;
            break;
        }
    }
    if (!found)
        return;
    for (QAction *action : present) {
        if (action->data() == tag) {
            menu->removeAction(action);
            // Actions owned by another object are only taken out of this menu. The menu's own are
            // deleted later, so one that is still delivering its triggered signal survives until
            // control is back in the event loop.
            if (action->parent() == menu)
                action->deleteLater();
        }
    }
    menu->insertActions(before, items(controls, menu, openPreferences));
}

} // namespace SilenceMenu

std::optional<SilenceBanner::Model> SilenceBanner::model(const std::optional<Silence> &silence)
{
    if (!silence)
        return std::nullopt;
    Model model{SilenceCenter::label(*silence), std::nullopt, SilenceEntry::Act::none};
    switch (silence->kind) {
    case Silence::Kind::snooze:
        model.actionText = tr("Turn back on");
        model.act = SilenceEntry::Act::turnBackOn;
        break;
    case Silence::Kind::quietHours:
        model.actionText = tr("Settings\u2026");
        model.act = SilenceEntry::Act::openPreferences;
        break;
    case Silence::Kind::focus:
        break;
    }
    return model;
}

SilenceBanner::SilenceBanner(SilenceControls controls, std::function<void()> onOpenPreferences, QWidget *parent)
    : BannerBand(parent)
    , m_controls(controls)
    , m_onOpenPreferences(std::move(onOpenPreferences))
    , m_label(new FitLabel)
    , m_action(new TextLinkButton(QString(), true))
    , m_row(new QWidget(this))
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    auto *bell = new SymbolView(QStringLiteral("bell.slash"), 10, m_row);
    bell->setObjectName(QStringLiteral("bell"));
    Accessibility::hide(bell);
    m_label->setFont(styledFont(TextStyle::subheadline));
    m_action->setFont(styledFont(TextStyle::subheadline));
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(6);
    row->addWidget(bell, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(m_action, 0, Qt::AlignVCenter);
    m_row->setFixedHeight(30);
    addRow(m_row);

    // The act is looked up at the click, not bound at connection, because the same button serves
    // every kind of silence.
    connect(m_action, &QAbstractButton::clicked, this, [this] {
        if (!m_model)
            return;
        if (m_model->act == SilenceEntry::Act::turnBackOn)
            m_controls.turnBackOn();
        else if (m_model->act == SilenceEntry::Act::openPreferences && m_onOpenPreferences)
            m_onOpenPreferences();
    });
    if (m_controls.center)
        connect(m_controls.center, &SilenceCenter::activeChanged, m_refresh, &ViewRefresh::schedule);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &SilenceBanner::applyPalette);
    applyPalette();
    refresh();
}

void SilenceBanner::refreshNow()
{
    refresh();
}

void SilenceBanner::refresh()
{
    const std::optional<Model> next = model(m_controls.active());
    // Empty while no silence, so the dashboard's layout closes the gap; the
    // banner itself stays shown so that its refreshes keep running.
    m_row->setVisible(next.has_value());
    divider()->setVisible(next.has_value());
    // With no silence on the first refresh, both sides are empty and this returns at once; the row
    // is hidden then only because visibility was set above the comparison.
    if (next == m_model)
        return;
    m_model = next;
    // The old texts stay in the hidden row and are replaced when the next silence appears.
    if (!m_model)
        return;
    m_label->setText(m_model->label);
    m_action->setVisible(m_model->actionText.has_value());
    m_action->setText(m_model->actionText.value_or(QString()));
}

void SilenceBanner::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    m_label->setColor(palette.secondary);
    // The bell has no member of its own and is found by the object name given in the constructor;
    // the two names must stay equal.
    if (auto *bell = m_row->findChild<SymbolView *>(QStringLiteral("bell")))
        bell->setColor(palette.secondary);
}

} // namespace Orlicat
