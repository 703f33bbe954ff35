/*
 * Picks the translated sentence for a setting from the state passed in, and puts it on screen in a
 * small widget. The text functions keep nothing between calls, so a caller has to ask again when
 * the state changes and hand over the new result. Every text reaches the label and the button
 * through `setNote`, which compares it with the note it stored last. `SettingsNote::focusFilter`
 * wires the two halves together, so that its note refreshes itself.
 */
#include "UI/Preferences/SettingsNotes.h"

#include "Alerts/SilenceCenter.h"
#include "Core/Format.h"
#include "UI/Preferences/PreferenceBlocks.h"

#include <QBoxLayout>
#include <QCoreApplication>

namespace Orlicat {

namespace SettingsNotes {

QString menuBarVisibility()
{
    return QCoreApplication::translate("SettingsNotes",
        "Icon missing from the panel? Some desktops hide tray icons or need an extension to show them; on "
        "GNOME, turn on the AppIndicator extension.");
}

// `chosenInterval` is in seconds and matters only while `isOn` is true. With Power Saver on, a
// choice of 2 gives the "every 5 s instead" text; a choice of 5 or 10 already meets the floor, so
// only the rarer checks are mentioned.
QString lowPower(bool isOn, double chosenInterval)
{
    // The floor the sampling plan gives measurements in Power Saver mode.
    const QString five = Format::number(5, 0);
    if (!isOn)
        return QCoreApplication::translate("SettingsNotes",
            "While your computer is in Power Saver mode, Orlicat measures every %1 s at most, to save energy.")
            .arg(five);
    if (chosenInterval < 5)
        return QCoreApplication::translate("SettingsNotes",
            "Power Saver is on: Orlicat is measuring every %1 s instead, and checks apps and the battery less "
            "often, to save energy.")
            .arg(five);
    return QCoreApplication::translate("SettingsNotes",
        "Power Saver is on: Orlicat checks apps and the battery less often, to save energy.");
}

QString focusFilter(const std::optional<Silence> &silence)
{
    // No silence and a silence of any other kind both fall through to the general advice.
    if (silence && silence->kind == Silence::Kind::focus)
        return QCoreApplication::translate("SettingsNotes",
            "Do Not Disturb is muting Orlicat. Notifications come back when it ends.");
    return QCoreApplication::translate("SettingsNotes",
        "Orlicat can switch alert profile or mute itself while the desktop's Do Not Disturb is on.");
}

QString wifiName()
{
    return QCoreApplication::translate("SettingsNotes",
        "The network name comes from the system. Orlicat doesn't use or keep your location; it only shows "
        "the name.");
}

QString unresponsiveApps(bool enabled, bool isTrusted)
{
    // The missing permission is mentioned only once the setting is on; while it is off, the
    // description is shown whatever `isTrusted` says.
    if (enabled && !isTrusted)
        return QCoreApplication::translate("SettingsNotes",
            "Orlicat can't check apps yet. Allow it in Settings → Accessibility.");
    return QCoreApplication::translate("SettingsNotes",
        "Shows when an app has stopped responding, so you can force it to quit. Orlicat only checks whether "
        "each app answers; it doesn't read or control them.");
}

// An unknown status and the three that allow notifications give an empty note. Only
// `notDetermined` carries an action, since a denial has to be undone in the system settings.
NoteModel notificationPermission(const std::optional<NotificationAuthorization> &status)
{
    if (!status)
        return {};
    switch (*status) {
    case NotificationAuthorization::denied:
        return {QCoreApplication::translate("SettingsNotes",
            "Notifications are off for Orlicat. Turn them on in Settings → Notifications."), std::nullopt};
    case NotificationAuthorization::notDetermined:
        return {QCoreApplication::translate("SettingsNotes",
            "Orlicat can't send notifications until you allow them."), QCoreApplication::translate("SettingsNotes",
            "Allow notifications…")};
    case NotificationAuthorization::authorized:
    case NotificationAuthorization::provisional:
    case NotificationAuthorization::ephemeral:
        break;
    }
    return {};
}

// Drives left mounted take precedence: if two were unmounted and one stayed, only the one that
// stayed is named. With both lists empty, the base text stands alone.
QString sleepUnmount(const std::optional<SleepUnmountResult> &result, const QLocale &locale)
{
    const QString base = QCoreApplication::translate("SettingsNotes",
        "Before the computer sleeps, drives plugged into it are unmounted so they can lose power safely, and "
        "they are mounted again when it wakes. A drive in use stays mounted.");
    if (!result)
        return base;
    QString detail;
    if (!result->stayedMounted.isEmpty()) {
        QStringList quoted;
        for (const QString &name : result->stayedMounted)
            quoted.append(QStringLiteral("\u201C") + name + QStringLiteral("\u201D"));
        // The locale supplies the separators and the final "and". A single `arg` call inserts the
        // names, so a volume called "%1" is not substituted again.
        detail = QCoreApplication::translate("SettingsNotes",
            "Last sleep: in use, so left mounted: %1.").arg(locale.createSeparatedList(quoted));
    } else if (!result->unmounted.isEmpty()) {
        detail = QCoreApplication::translate("SettingsNotes",
            "Last sleep: %1 volumes unmounted.").arg(Format::number(double(result->unmounted.size()), 0));
    }
    return detail.isEmpty() ? base : base + QLatin1Char(' ') + detail;
}

} // namespace SettingsNotes

SettingsNote::SettingsNote(Arrangement arrangement, QWidget *parent)
    : QWidget(parent)
    , m_text(new NoteText(QString(), this))
    , m_button(new FormActionButton(QString(), this))
{
    QBoxLayout *layout = nullptr;
    if (arrangement == Arrangement::stacked) {
        layout = new QVBoxLayout(this);
        layout->setSpacing(6);
        layout->addWidget(m_text);
        layout->addWidget(m_button, 0, Qt::AlignLeading);
    } else {
        layout = new QHBoxLayout(this);
        layout->setSpacing(8);
        // The stretch of 1 gives the text the spare width, and the top alignment keeps the button
        // beside the first line when the text wraps.
        layout->addWidget(m_text, 1, Qt::AlignTop);
        layout->addWidget(m_button, 0, Qt::AlignTop);
    }
    layout->setContentsMargins(0, 0, 0, 0);
    m_button->hide();
    setPresent(this, false);
    connect(m_button, &FormActionButton::clicked, this, &SettingsNote::actionTriggered);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void SettingsNote::setNote(const NoteModel &note)
{
    // An empty first note equals the default `m_note`; `m_applied` still lets it through once.
    if (m_applied && note == m_note)
        return;
    m_applied = true;
    m_note = note;
    m_text->setText(note.text);
    m_button->setText(note.action.value_or(QString()));
    // Visibility follows the presence of an action, not its wording: an action holding an empty
    // string would still show a button.
    m_button->setVisible(note.action.has_value());
    setPresent(this, !note.text.isEmpty());
}

SettingsNote *SettingsNote::focusFilter(SilenceCenter &center, QWidget *parent)
{
    auto *note = new SettingsNote(Arrangement::stacked, parent);
    auto show = [note, &center] { note->setText(SettingsNotes::focusFilter(center.active())); };
    show();
    // `note` is the connection's context, so destroying it ends the updates. The direct call above
    // fills in the current state, as the signal reports only later changes.
    connect(&center, &SilenceCenter::activeChanged, note, show);
    return note;
}

} // namespace Orlicat
