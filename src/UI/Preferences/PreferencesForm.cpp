/*
 * Builds the settings form and the popover view that frames it with a header, a scrolling middle
 * and a footer. The form makes one group per slot, has a section fill it, then places the groups
 * in the same slot order. Changes to settings, power mode or notification status schedule a shared
 * refresh, which rewrites the notes and then works out again which groups and separators show.
 * Edits to the ping targets stay with a list the form owns, which is told to save when the form is
 * hidden or destroyed. Form and footer share the version line and the confirmed reset.
 */
#include "UI/Preferences/PreferencesForm.h"



#include "Alerts/SilenceCenter.h"
#include "App/AlertScriptRunner.h"
#include "App/GlobalHotkey.h"
#include "Platform/Desktop/AutostartEntry.h"
#include "Platform/Desktop/FileManager.h"
#include "Platform/Desktop/Relaunch.h"
#include "Core/AppInfo.h"
#include "UI/Preferences/GroupModels.h"
#include "UI/Preferences/PreferenceSections.h"
#include "UI/Preferences/PreferencesFormParts.h"
#include "Platform/Power/PowerSaver.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Preferences/SettingBinding.h"
#include "UI/Preferences/SettingRows.h"
#include "UI/Preferences/SettingsNotes.h"
#include "Kit/ButtonStyles.h"
#include "UI/Theme/Dialogs.h"
#include "Kit/Fonts.h"
#include "UI/Popover/PopoverFit.h"
#include "UI/Theme/ScrollIfTall.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Theme/WheelGuard.h"

#include <QApplication>
#include <QDir>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace Orlicat {

// The helper objects are made in the initialiser list because buildGroups hands them to the
// sections by reference. They are children of the form, so Qt deletes them with it.
PreferencesForm::PreferencesForm(const PreferencesContext &context, bool wide, QWidget *parent)
    : PreferenceBlock(parent)
    , m_context(context)
    , m_defaults(*context.defaults)
    , m_layout(new QVBoxLayout(this))
    , m_refresh(new ViewRefresh(this, [this] { refreshNotes(); }))
    , m_pingTargets(new PingTargetList(*context.defaults, this))
    , m_notificationStatus(new NotificationStatus(context.readNotificationStatus, this))
    , m_historyFiles(new HistoryFiles(context.historyBytes, context.historyStore, this))
    , m_language(new LanguageChoice(*context.defaults, context.startNewInstance, context.quit, this))
    , m_launchAtLogin(new LaunchAtLogin(context.loginItem, this))
    , m_lowPowerMode(context.powerSaver && context.powerSaver->isPowerSaver())
    , m_resetNote(new SettingsNote(SettingsNote::Arrangement::stacked, this))
{
    // The wide argument is kept nowhere else, so this has to come before relayoutTree asks which
    // layout is in force.
    setProperty("preferencesWideLayout", wide);
    buildGroups();
    placeGroups();

    connect(&m_defaults.announcer(), &SettingsAnnouncer::settingsChanged, m_refresh, &ViewRefresh::schedule);
    connect(&m_defaults, &UserDefaults::fileSetAside, m_refresh, &ViewRefresh::schedule);
    // Edits still held by the list would otherwise go back into the settings at the next hide, on
    // top of the restored defaults.
    connect(&m_defaults.announcer(), &SettingsAnnouncer::preferencesDidReset, m_pingTargets, &PingTargetList::discardEdits);
    // Without a power source the mode stays false, as the initialiser list set it.
    if (m_context.powerSaver) {
        connect(m_context.powerSaver, &PowerSaverSource::changed, this, [this] {
            const bool on = m_context.powerSaver->isPowerSaver();
            // The signal may come without a change of mode; the notes are refreshed only when the
            // value differs from the one they were last given.
            if (on == m_lowPowerMode)
                return;
            m_lowPowerMode = on;
            m_refresh->schedule();
        });
    }
    connect(m_notificationStatus, &NotificationStatus::changed, m_refresh, &ViewRefresh::schedule);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // A permission changed elsewhere shows as soon as the person comes back.
        if (state == Qt::ApplicationActive)
            m_notificationStatus->refresh();
    });
    // These need the groups and separators to exist. The notes are filled directly, not scheduled,
    // because PreferencesView measures its content right after making the form.
    relayoutTree();
    refreshNotes();
    m_launchAtLogin->read();
}

// The ping target list is still alive here: Qt deletes child objects after this body has run.
PreferencesForm::~PreferencesForm()
{
    // A page replaced while its field still had the focus keeps the edit.
    m_pingTargets->save();
}

// Writes back the value just read, so the kind of layout does not change; the call is there for
// what setWide does with the finished tree.
void PreferencesForm::relayoutTree()
{
    PreferencesLayout::setWide(this, PreferencesLayout::isWide(this));
}

// Fills m_groups, which placeGroups and applyLayout look up by slot, so this must run before
// either.
void PreferencesForm::buildGroups()
{
    for (const GroupSlot slot : groupSlots()) {
        auto *group = new PreferenceGroup(groupTitle(slot), std::nullopt, this);
        m_groups.insert(slot, group);
        fillGroup(slot, *group);
    }
    m_about = new PreferenceGroup(QString(), std::nullopt, this);
    auto *restore = new FormActionButton(tr("Restore defaults"));
    connect(restore, &FormActionButton::clicked, this, [this] { PreferencesFooter::resetDefaults(m_defaults); });
    m_about->addRow(new PreferenceRow(versionLine(), restore));
}

// Plain groups need nothing kept. The other three sections are stored because refreshNotes calls
// them without a null check, so groupSlots() must go on listing their slots. With no default case,
// compilers can warn about a slot that is not handled.
void PreferencesForm::fillGroup(GroupSlot slot, PreferenceGroup &group)
{
    switch (slot) {
    case GroupSlot::interface:
        PlainSections::fillInterface(group, m_defaults);
        break;
    case GroupSlot::advancedView:
        PlainSections::fillAdvancedView(group, m_context);
        break;
    case GroupSlot::alertProfile:
        PlainSections::fillAlertProfile(group, m_context);
        break;
    case GroupSlot::menuBar:
        PlainSections::fillMenuBar(group, m_context);
        break;
    case GroupSlot::notifications:
        m_notifications = std::make_unique<NotificationsSection>(group, m_context, *m_notificationStatus);
        break;
    case GroupSlot::monitoring:
        m_monitoring = std::make_unique<MonitoringSection>(group, m_context, *m_pingTargets);
        break;
    case GroupSlot::alertThresholds:
        PlainSections::fillAlertThresholds(group, m_context);
        break;
    case GroupSlot::history:
        PlainSections::fillHistory(group, m_context, *m_historyFiles);
        break;
    case GroupSlot::general:
        // The section keeps a reference to the context it is given, so m_context has to outlive
        // it.
        m_general = std::make_unique<GeneralSection>(group, m_context, *m_language, *m_launchAtLogin);
        break;
    case GroupSlot::updates:
        PlainSections::fillUpdates(group, m_context);
        break;
    case GroupSlot::helpAndPrivacy:
        PlainSections::fillHelpAndPrivacy(group);
        break;
    }
}

// Puts a separator before each group but the first, so the one at index i - 1 belongs to the group
// at index i. applyLayout counts on that pairing.
void PreferencesForm::placeGroups()
{
    // Above everything: settings the user made are gone.
    m_layout->addWidget(m_resetNote);
    bool first = true;
    for (const GroupSlot slot : groupSlots()) {
        if (!first) {
            auto *separator = new GroupSeparator(this);
            m_separators.append(separator);
            m_layout->addWidget(separator);
        }
        first = false;
        m_layout->addWidget(m_groups.value(slot));
    }
    m_layout->addWidget(m_about);
    m_layout->addStretch(1);
}

// Sets every margin and visibility afresh from the current rows, so it can run after each refresh.
// In the wide layout the form's margins inset the reset note; in the popover the form has none and
// the note brings its own.
void PreferencesForm::applyLayout(bool wide)
{
    if (wide) {
        m_layout->setContentsMargins(20, 16, 20, 20);
        m_layout->setSpacing(18);
        m_resetNote->setContentsMargins(0, 0, 0, 0);
    } else {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        m_resetNote->setContentsMargins(14, 10, 14, 10);
    }
    // A group is present once it has rows (updates only when an updater can
    // check). A separator parts two present groups in the popover.
    bool anyBefore = false;
    const QList<GroupSlot> order = groupSlots();
    for (int i = 0; i < order.size(); ++i) {
        PreferenceGroup *group = m_groups.value(order[i]);
        const bool present = group->body()->layout()->count() > 0;
        setPresent(group, present);
        // With groups A, B and C where B is empty, the popover hides B's separator and shows C's,
        // since A came before. If A is the empty one, B's stays hidden too, so no line stands
        // above the first group shown.
        if (i > 0)
            setPresent(m_separators[i - 1], !wide && present && anyBefore);
        anyBefore = anyBefore || present;
    }
    // The popover has PreferencesFooter for the version and the restore button, so this group
    // would repeat them there.
    setPresent(m_about, wide);
}

void PreferencesForm::flush()
{
    m_refresh->flush();
}

void PreferencesForm::refreshNotes()
{
    const std::optional<QString> kept = m_defaults.setAsideFile();
    // With no file set aside the text becomes empty, which also clears a notice set earlier.
    m_resetNote->setText(kept ? UserDefaults::setAsideNotice(QDir::toNativeSeparators(*kept)) : QString());
    m_monitoring->refreshNotes(m_lowPowerMode);
    m_notifications->refreshNotes();
    m_general->refreshNotes();
    // Notes come and go: the groups present follow their rows.
    applyLayout(isWide());
}

void PreferencesForm::showEvent(QShowEvent *event)
{
    PreferenceBlock::showEvent(event);
    // A sleep since the form was last on screen may have left drives mounted.
    m_refresh->schedule();
    m_notificationStatus->refresh();
    m_historyFiles->refresh();
    m_pingTargets->followStored();
}

void PreferencesForm::hideEvent(QHideEvent *event)
{
    PreferenceBlock::hideEvent(event);
    m_pingTargets->save();
}

PreferencesFooter::PreferencesFooter(UserDefaults &defaults, QWidget *parent)
    : FooterBar(parent)
    , m_restore(new TextLinkButton(tr("Restore defaults"), false))
{
    auto *version = new QLabel(versionLine());
    version->setTextFormat(Qt::PlainText);
    version->setFont(styledFont(TextStyle::caption));
    row()->addWidget(version, 0, Qt::AlignVCenter);
    // Settings that cannot be saved take the version's place until a save succeeds.
    const auto showSaveState = [version, &defaults] {
        const std::optional<QString> error = defaults.saver().saveError();
        //: Shown at the bottom of the settings while the settings file cannot be written.
        version->setText(error ? tr("Settings can't be saved") : versionLine());
        version->setToolTip(error.value_or(QString()));
    };
    // The signal tells only of later changes, so an error already present is shown by this first
    // call. The label is the connection's context, which ends the connection when the label goes.
    showSaveState();
    connect(&defaults.saver(), &SettingsSaver::saveErrorChanged, version, showSaveState);
    row()->addStretch(1);
    m_restore->setFont(styledFont(TextStyle::caption));
    row()->addWidget(m_restore, 0, Qt::AlignVCenter);
    connect(m_restore, &QAbstractButton::clicked, this, [&defaults] { resetDefaults(defaults); });
}

// Nothing is reset unless the answer is yes. The callback holds the settings by reference, so they
// must still exist when the answer comes.
void PreferencesFooter::resetDefaults(UserDefaults &defaults)
{
    Confirmation::ask({tr("Restore all settings?"),
                       tr("Your settings and custom profiles go back to the defaults. This can't be undone."),
                       tr("Restore")},
                      &defaults, [&defaults](bool confirmed) {
                          if (confirmed)
                              SettingsDefault::reset(defaults);
                      });
}

// m_middle is made from m_form, so the form has to be declared first in the class: members are
// initialised in order of declaration.
PreferencesView::PreferencesView(const PreferencesContext &context, std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
    , m_form(new PreferencesForm(context, false))
    , m_back(new IconButton)
    , m_middle(PopoverFit::scrollingMiddle(m_form))
{
    auto *header = new QWidget;
    header->setFixedHeight(40);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(7, 0, 14, 0);
    headerRow->setSpacing(4);
    // The mark's rectangle is centred in the icon: 6 + 8/2 = 10 and 3 + 12/2 = 9, half of 20 by
    // 18.
    m_back->setIcon(formSymbolIcon(QStringLiteral("chevron.left"), QSize(20, 18), QRectF(6, 3, 8, 12)));
    m_back->setIconSize(QSize(20, 18));
    m_back->setToolTip(tr("Back"));
    m_back->setAccessibleName(tr("Back"));
    headerRow->addWidget(m_back, 0, Qt::AlignVCenter);
    auto *title = new QLabel(tr("Settings"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(styledFont(TextStyle::body, QFont::DemiBold));
    headerRow->addWidget(title, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);

    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    // A plain child widget paints no background by itself. With this on it is filled with the
    // palette's Window colour, which the callback below sets to the separator colour.
    divider->setAutoFillBackground(true);
    PreferencesLayout::followPalette(divider, [divider](const Palette &palette) {
        QPalette colours = divider->palette();
        colours.setColor(QPalette::Window, Theme::separator(palette));
        divider->setPalette(colours);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(divider);
    layout->addWidget(m_middle);
    layout->addWidget(new PreferencesFooter(*context.defaults));
    setFixedWidth(340);
    scrollPageOverControls(this);
    // At once: the window takes its size from this one's when the screen shows.
    layout->activate();
    PopoverFit::fit(*m_middle, *layout);

    // Calling an empty std::function throws, so neither the button nor Escape is connected without
    // a handler.
    if (onBack) {
        connect(m_back, &QAbstractButton::clicked, this, onBack);
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        // The default context would catch Escape anywhere in the window; this one needs the focus
        // to be in this view or a child of it.
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, onBack);
    }
}

// The base class handles the event first and its result is returned unchanged; the fit is an
// addition, not a replacement.
bool PreferencesView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The header or the footer changed height.
    if (event->type() == QEvent::LayoutRequest)
        PopoverFit::fit(*m_middle, *layout());
    return handled;
}

} // namespace Orlicat
