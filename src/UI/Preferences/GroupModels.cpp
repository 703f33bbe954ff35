/*
 * Builds what the preference groups show: the pickers' option lists, the translated footnotes, the
 * history text, the section editor's order and hidden text, and the alert script picker with its
 * notes. The functions keep no state: each result is made from the arguments, the locale and the
 * translator in force at the call, so a caller must ask again after one of these changes. Each
 * option pairs a shown label with the value to store, and only the label is translated. The
 * history and script texts grow piece by piece, each condition adding its own sentence or entry,
 * so several can appear together.
 */
#include "UI/Preferences/GroupModels.h"

#include "Core/Format.h"
#include "History/HistoryDiskUse.h"
#include "History/HistoryStore.h"
#include "Settings/SettingsDefault.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Orlicat {

namespace {

// A whole number and a unit: the same in every language.
QString unitLabel(double value, const char *unit)
{
    // The unit carries its own leading space, so " GB" with 5 gives "5 GB".
    return Format::number(value, 0) + QLatin1String(unit);
}

} // namespace

namespace PreferenceOptions {

QList<ChoiceEntry> alertDelay()
{
    // 0 is the stored value that means "Automatic". It is a double like the other delays, so the
    // whole list holds one value type.
    QList<ChoiceEntry> entries{{QCoreApplication::translate("PreferencesForm", "Automatic"), 0.0}};
    for (const double seconds : {10.0, 30.0, 60.0, 120.0, 300.0, 600.0}) {
        // From one minute up the label counts in minutes: 30 stays in seconds, while 120 gives
        // int(120 / 60) = 2 for Format::duration. The stored value is in seconds either way.
        const QString label =
            seconds < 60 ? Format::seconds(seconds) : Format::duration(int(seconds / 60));
        entries.append({label, seconds});
    }
    return entries;
}

QList<ChoiceEntry> reminderHours()
{
    QList<ChoiceEntry> entries;
    for (const double hours : {1.0, 2.0, 4.0, 8.0, 24.0}) {
        // The singular is a text of its own, because "%1 hours" would read wrongly for 1.
        const QString label =
            hours == 1 ? QCoreApplication::translate("PreferencesForm", "1 hour") : QCoreApplication::translate("PreferencesForm", "%1 hours").arg(Format::number(hours, 0));
        entries.append({label, hours});
    }
    return entries;
}

QList<ChoiceEntry> weekdays(const QLocale &locale)
{
    // Qt counts Monday as 1 and Sunday as 7; the setting counts Sunday as 1.
    const int first = int(locale.firstDayOfWeek());
    QList<ChoiceEntry> entries;
    for (int k = 0; k < 7; ++k) {
        // Steps through the week from `first`, wrapping after Sunday. With Sunday first (7), k = 0
        // gives (7 - 1 + 0) % 7 + 1 = 7 and k = 1 gives 1, Monday.
        const int day = (first - 1 + k) % 7 + 1;
        // The stand-alone form is the one for a name outside a date, which differs from the
        // in-date form in some languages. The first letter is raised by the locale's own rules,
        // since some locales map letters to capitals differently.
        QString name = locale.standaloneDayName(day, QLocale::LongFormat);
        if (!name.isEmpty())
            name = locale.toUpper(name.left(1)) + name.mid(1);
        // Turns Qt's number into the setting's: Sunday 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2,
        // Saturday 6 % 7 + 1 = 7. The order shown follows the locale, but the number stored for a
        // day does not.
        entries.append({name, qint64(day % 7 + 1)});
    }
    return entries;
}

QList<ChoiceEntry> latencyInterval()
{
    // The intervals the settings accept, which the verdicts are tested at.
    QList<ChoiceEntry> entries{{QCoreApplication::translate("PreferencesForm", "On demand"), 0.0}};
    // The steps come from the settings' own list, so a step added there appears here too. Exactly
    // 1 second gets the "Always on" text; the others are shown in seconds below a minute and in
    // minutes from there.
    for (const double seconds : SettingsDefault::latencyIntervalOptions()) {
        const QString label = seconds == 1 ? QCoreApplication::translate("PreferencesForm", "Always on (1 s)")
            : seconds < 60                 ? Format::seconds(seconds)
                                           : Format::duration(int(seconds / 60));
        entries.append({label, seconds});
    }
    return entries;
}

QList<ChoiceEntry> refreshInterval()
{
    return {{Format::seconds(1), 1.0}, {Format::seconds(2), 2.0}, {Format::seconds(5), 5.0}};
}

QList<ChoiceEntry> dataLimit()
{
    // 0 is stored for "No limit", so code that reads the setting must test for it before comparing
    // usage with it.
    QList<ChoiceEntry> entries{{QCoreApplication::translate("PreferencesForm", "No limit"), 0.0}};
    for (const double gigabytes : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0})
        entries.append({unitLabel(gigabytes, " GB"), gigabytes});
    return entries;
}

QList<ChoiceEntry> meteredDataLimit()
{
    QList<ChoiceEntry> entries{{QCoreApplication::translate("PreferencesForm", "No limit"), 0.0}};
    // The label is rounded down from the stored value: 500 stays "500 MB", 1024 gives floor(1.024)
    // = "1 GB" and 10240 gives floor(10.24) = "10 GB". Only the label is rounded.
    for (const double megabytes : {100.0, 250.0, 500.0, 1024.0, 2048.0, 5120.0, 10240.0}) {
        // Stored in megabytes; the largest steps keep their old values and read as whole gigabytes.
        const QString label = megabytes < 1000 ? unitLabel(megabytes, " MB")
                                               : unitLabel(std::floor(megabytes / 1000), " GB");
        entries.append({label, megabytes});
    }
    return entries;
}

QList<ChoiceEntry> retentionDays()
{
    // These are stored as whole numbers (qint64), unlike the double values of the delay and limit
    // lists above.
    return {{QCoreApplication::translate("PreferencesForm", "1 day"), qint64(1)}, {QCoreApplication::translate("PreferencesForm", "7 days"), qint64(7)}, {QCoreApplication::translate("PreferencesForm", "30 days"), qint64(30)},
            {QCoreApplication::translate("PreferencesForm", "90 days"), qint64(90)}};
}

QList<ChoiceEntry> languages()
{
    // Only "System default" goes through the translator. The language names stay as they are, so
    // that users can find their own language whatever the interface is set to.
    return {{QCoreApplication::translate("PreferencesForm", "System default"), rawValue(AppLanguage::system)},
            {QStringLiteral("English"), rawValue(AppLanguage::en)},
            {QStringLiteral("Português"), rawValue(AppLanguage::pt)},
            {QStringLiteral("Español"), rawValue(AppLanguage::es)}};
}

QList<ChoiceEntry> speedTestEngines(const QStringList &offered)
{
    QList<ChoiceEntry> entries;
    // An offered name other than "mlab" is passed over, and the list is empty when "mlab" is not
    // offered, so the caller has to cope with a picker without entries.
    if (offered.contains(QStringLiteral("mlab")))
        entries.append({QStringLiteral("M-Lab"), QStringLiteral("mlab")});
    return entries;
}

QList<ChoiceEntry> uiModes()
{
    QList<ChoiceEntry> entries;
    // Built from the enum's own cases, so the picker follows their order, and the raw value is
    // stored rather than the label, which can change with the language.
    for (const UIMode mode : allCases<UIMode>())
        entries.append({label(mode), rawValue(mode)});
    return entries;
}

QList<ChoiceEntry> menuBarStyles()
{
    QList<ChoiceEntry> entries;
    for (const MenuBarStyle style : allCases<MenuBarStyle>())
        entries.append({label(style), rawValue(style)});
    return entries;
}

} // namespace PreferenceOptions

namespace GroupTexts {

QString interfaceFootnote()
{
    return QCoreApplication::translate("PreferencesForm", "Simple shows each area's status in plain words. Advanced shows charts, numbers and processes.");
}

QString advancedViewFootnote()
{
    return QCoreApplication::translate("PreferencesForm", "Choose which sections the Advanced view shows, and in what order. A hidden section comes back while "
              "it has a problem.");
}

QString alertProfileFootnote()
{
    return QCoreApplication::translate("PreferencesForm", "Thresholds, the quiet tray icon and notification options below belong to the active profile. Switch "
              "profiles here or from the ⋯ menu.");
}

QString menuBarFootnote(bool quietMenuBar, bool autoRevealAlertMetric)
{
    // The quiet setting decides first: while it is off, `autoRevealAlertMetric` makes no
    // difference to the text.
    if (!quietMenuBar)
        return QCoreApplication::translate("PreferencesForm", "Up to 3 indicators next to the icon, always in this order. With none, only the icon is shown.");
    if (autoRevealAlertMetric)
        return QCoreApplication::translate("PreferencesForm", "Only the icon is shown until something crosses a threshold; then the indicator for what is wrong "
                  "appears next to it, in color. The colored dot on the icon always signals a problem.");
    return QCoreApplication::translate("PreferencesForm", "Only the icon is shown until something crosses a threshold; then the indicators chosen above appear, in "
              "color and in this order. The colored dot on the icon always signals a problem.");
}

QString notificationsFootnote()
{
    return QCoreApplication::translate("PreferencesForm", "Automatic waits 2 min for the processor, 1 min for graphics, 30 s for the thermal state and 15 s for "
              "the internet, so brief spikes don't notify. Memory, disk and battery always notify right away.");
}

QString monitoringFootnote()
{
    return QCoreApplication::translate("PreferencesForm", "Up to %1 ping targets. The first one is shown in Simple mode and in the tray; \"Internet is down\" "
              "only fires when all of them fail.")
        .arg(Format::number(5, 0));
}

QString alertThresholdsFootnote()
{
    // Two separately translated texts joined by a space, so each needs its own entry in the
    // translations.
    return QCoreApplication::translate("PreferencesForm", "Above the threshold: amber. Well above it: red. For free disk and battery, below the threshold. A "
              "Wi-Fi signal at or below its threshold counts as weak, which only adds a tip.")
        + QLatin1Char(' ')
        + QCoreApplication::translate("PreferencesForm", "Swap is memory the system moved to disk, as a share of RAM. Over its threshold, or growing 1 GB in 30 "
             "minutes: amber only; red only with the disk almost full.");
}

QString publicIPNote(const QString &host)
{
    return QCoreApplication::translate("PreferencesForm", "To know it, Orlicat asks ipify (%1) when the connection changes or when you check, never on a timer "
              "and never by itself on a hotspot or a metered connection. ipify sees your IP address, as any "
              "website does, and says it keeps no logs.")
        .arg(host);
}

QString speedTestNote()
{
    return QCoreApplication::translate("PreferencesForm", "Uses Measurement Lab (M-Lab), a research project that publishes every test as open data, including "
              "your IP address.");
}

QString helpFootnote()
{
    return QCoreApplication::translate("PreferencesForm", "Orlicat collects no data. Everything it measures stays on your computer. Two optional features use "
              "outside services, only when you turn them on or ask: the public IP address (ipify) and the speed "
              "test (M-Lab, which publishes each result with your IP address).");
}

} // namespace GroupTexts

quint64 historyEstimateBytes(qint64 storedDays)
{
    // The stores keep 7 days below 1 and read the setting as an int: the same
    // here, so the product below stays far inside 64 bits.
    const qint64 days = storedDays < 1 ? 7 : std::min<qint64>(storedDays, INT_MAX);
    // Both factors are widened before the multiplication, so it is done in 64 bits. A stored 0
    // gives the estimate for 7 days, not 0 bytes.
    return quint64(days) * quint64(HistoryDiskUse::estimatedBytesPerDay);
}

QString historyFootnote(qint64 storedDays, quint64 historySize, const std::optional<QString> &lastError,
                        const std::optional<HistoryPause> &pause, const QStringList &setAside,
                        const HistoryNotes &notes)
{
    // The same limits as in historyEstimateBytes(), applied here too because the day count itself
    // is shown: a stored 0 reads "7 days" beside the estimate for 7. Passing the limited count on
    // changes nothing, as it is already within range.
    const qint64 days = storedDays < 1 ? 7 : std::min<qint64>(storedDays, INT_MAX);
    const quint64 estimate = historyEstimateBytes(days);
    const QString size = Format::bytes(double(estimate));
    // The three values go into one arg() call, which fills all the places at once, so a "%" inside
    // an inserted text is not taken for a place.
    QString text = QCoreApplication::translate("PreferencesForm", "About %1 for %2 days; the file now uses %3. Longer retention uses more disk.")
                       .arg(size, Format::number(double(days), 0), Format::bytes(historySize));
    // Said only when samples are kept for less time than the events' 30 days: a setting of 7 adds
    // the sentence, 30 or 90 does not.
    if (days <= 29)
        text += QLatin1Char(' ') + QCoreApplication::translate("PreferencesForm", "Events are kept for %1 days.").arg(Format::number(30, 0));
    if (notes.keptRetentionDays)
        text += QLatin1Char(' ')
            + QCoreApplication::translate("PreferencesForm", "The settings no longer hold how long to keep data: "
                                                             "history keeps the %1 days last applied until you choose.")
                  .arg(Format::number(double(*notes.keptRetentionDays), 0));
    if (notes.noSettingsRead)
        text += QLatin1Char(' ')
            + QCoreApplication::translate("PreferencesForm", "Nothing is deleted from history: the settings could not "
                                                             "be read, so how long you chose to keep data is unknown "
                                                             "until you choose again.");
    // Independent of `lastError` below: when both are set, both explanations appear, the pause
    // first. The sentence about samples gathered meanwhile follows whatever the reason for the
    // pause.
    if (pause) {
        text += QLatin1Char(' ') + historyPauseText(*pause);
        text += QLatin1Char(' ')
            + QCoreApplication::translate("PreferencesForm", "Samples gathered meanwhile are kept, also when Orlicat "
                                                             "quits, and written once it is done.");
    }
    if (lastError) {
        // The full stop after the error text is added on the next line, outside the translated
        // strings.
        text += QLatin1Char(' ') + QCoreApplication::translate("PreferencesForm", "History is off: %1").arg(*lastError);
        text += QStringLiteral(". ")
            + QCoreApplication::translate("PreferencesForm", "Samples gathered meanwhile are kept while Orlicat runs "
                                                             "and written once history can be written again.");
    }
    if (notes.droppedSamples > 0) {
        // The plural form is chosen by an int, so the 64-bit count is capped first: 5,000,000,000
        // would show as 2,147,483,647 instead of wrapping to an unrelated number.
        const int dropped = int(std::min(notes.droppedSamples, qint64(INT_MAX)));
        text += QLatin1Char(' ')
            + QCoreApplication::translate("PreferencesForm", "%n samples were dropped: more waited to be written than "
                                                             "Orlicat keeps in memory.", nullptr, dropped);
    }
    if (notes.syncFailed)
        text += QLatin1Char(' ')
            + QCoreApplication::translate("PreferencesForm", "Sync failure: the disk did not confirm a write of the "
                                                             "history, so the latest samples may be lost if the "
                                                             "computer stops suddenly.");
    // Each file adds a sentence of its own. Its path tells which one: "-wal.bad-" means a journal
    // set aside while the history file stayed, anything else a damaged history file that was
    // replaced. Code that names such files must keep that marker, or the user reads the wrong
    // explanation.
    for (const QString &file : setAside) {
        // Only the shown copy gets the platform's separators; the test below looks at the path as
        // it was given.
        const QString shown = QDir::toNativeSeparators(file);
        text += QLatin1Char(' ')
            + (file.contains(QLatin1String("-wal.bad-"))
                   ? QCoreApplication::translate("PreferencesForm", "A journal that did not belong to its history "
                                                                    "file was set aside as %1; the history file was "
                                                                    "left as it was.")
                         .arg(shown)
                   : QCoreApplication::translate("PreferencesForm", "A damaged history file was kept as %1 and "
                                                                    "history goes on in a new file. Nothing needs "
                                                                    "doing; delete the kept file once you no longer "
                                                                    "need it.")
                         .arg(shown));
    }
    return text;
}

QString historyPauseText(const HistoryPause &pause)
{
    // Worked out before the switch because two of the three reasons show it. The rewriting text
    // names no time, as that pause waits for work under way, not for another try.
    const QString retry = Format::dateWithSkeleton(pause.retryAt, QStringLiteral("jm"));
    switch (pause.reason) {
    case HistoryPause::Reason::rewriting:
        return QCoreApplication::translate("PreferencesForm", "History is paused while the stored samples are rewritten "
                                                              "in a more compact form.");
    case HistoryPause::Reason::shortOfSpace:
        // Negative byte counts are raised to 0 before the cast to unsigned, where -1 would turn
        // into about 18 quintillion bytes.
        return QCoreApplication::translate("PreferencesForm", "History is paused: rewriting the stored samples in a more "
                                                              "compact form needs %1 free on the disk, and %2 is free. "
                                                              "Orlicat tries again at %3.")
            .arg(Format::bytes(quint64(std::max<qint64>(pause.neededBytes, 0))),
                 Format::bytes(quint64(std::max<qint64>(pause.freeBytes, 0))), retry);
    case HistoryPause::Reason::failed:
        return QCoreApplication::translate("PreferencesForm", "History is paused: the stored samples could not be "
                                                              "rewritten in a more compact form (%1). Orlicat tries "
                                                              "again at %2.")
            .arg(pause.error, retry);
    }
    // Reached only with a value outside the enum. The switch has no default, so compilers that
    // check enum switches can point out a reason added without a text.
    return {};
}

namespace SectionLayout {

QList<DashboardSection> moved(const QList<DashboardSection> &order, DashboardSection section, int delta)
{
    // A section that is not in the order leaves it unchanged; without the check, -1 + 1 would give
    // 0, a valid position, and the swap would use index -1.
    const qsizetype i = order.indexOf(section);
    if (i < 0)
        return order;
    // Moving past either end also returns the order as it was. In [A, B, C], B with delta 1 gives
    // [A, C, B], while A with delta -1 gives position -1 and no change.
    const qsizetype j = i + delta;
    if (j < 0 || j >= order.size())
        return order;
    QList<DashboardSection> result = order;
    // The two sections trade places, which equals a move only for steps of one. A larger delta
    // would also throw the section at the target back to the old position.
    result.swapItemsAt(i, j);
    return result;
}

QString hiddenText(const QSet<DashboardSection> &hidden, DashboardSection section, bool visible)
{
    // Works on a copy, so the caller's set changes only once the returned text is stored and read
    // back. Hiding a hidden section or showing a shown one gives the same set again.
    QSet<DashboardSection> next = hidden;
    if (visible)
        next.remove(section);
    else
        next.insert(section);
    // A QSet has no fixed order, so the text is built by going through the enum's cases. Equal
    // sets therefore give equal text, and a stored value does not change just because the set was
    // iterated differently.
    QList<DashboardSection> ordered;
    for (const DashboardSection candidate : allCases<DashboardSection>()) {
        if (next.contains(candidate))
            ordered.append(candidate);
    }
    return DashboardSections::encode(ordered);
}

} // namespace SectionLayout

AlertScriptChoice AlertScriptChoice::make(const QString &name, const std::optional<QStringList> &installed)
{
    AlertScriptChoice choice;
    // An empty `installed` optional means the folder was not read yet, which is not the same as an
    // empty list. A script counts as missing only after a reading that lacks it, so no warning
    // flashes up while the first reading runs.
    choice.isMissing = !name.isEmpty() && installed && !installed->contains(name);
    choice.entries.append({QCoreApplication::translate("AlertShortcutRows", "None"), QString()});
    // Keeps the stored script in the picker even when the list lacks it. With "a.sh" stored: no
    // reading yet gives None, a.sh; a list of b.sh gives None, "a.sh (missing)", b.sh; a list with
    // both gives None, a.sh, b.sh, without a second a.sh.
    if (!name.isEmpty() && (!installed || !installed->contains(name))) {
        const QString label =
            choice.isMissing ? QCoreApplication::translate("AlertShortcutRows", "%1 (missing)").arg(name) : name;
        // The value is the plain name even when the label says missing, so the entry still matches
        // the setting and the script is found again if its file comes back.
        choice.entries.append({label, name});
    }
    for (const QString &script : installed.value_or(QStringList()))
        choice.entries.append({script, script});
    choice.note = choice.isMissing
        ? QCoreApplication::translate("AlertShortcutRows",
              "This script is no longer in the scripts folder, so nothing will run. Pick another one or None.")
        : QCoreApplication::translate("AlertShortcutRows",
              "Runs when a critical alert notification is sent, at most once every 10 minutes, and never while "
              "notifications are muted. The script receives only the area, the level and the notification "
              "title.");
    return choice;
}

QString AlertScriptChoice::folderNote(const AlertScriptRunner::Listing &listing, const QString &home)
{
    using PrivateFiles::Refusal;
    // Shortens only the home itself or what lies under it. The added "/" matters: with home
    // "/home/u", "/home/u/x" becomes "~/x" but "/home/u2/x" stays whole. An empty home must be
    // ruled out first, since "" + "/" would match every absolute path.
    const auto shown = [&home](const QString &path) {
        if (!home.isEmpty() && (path == home || path.startsWith(home + QLatin1Char('/'))))
            return QLatin1Char('~') + path.mid(home.size());
        return path;
    };
    // Gives the end of a sentence, to be set after "because" or a colon. Refusal::none has no text
    // and yields an empty string, so it is meant for actual refusals only.
    const auto reason = [](Refusal refusal) {
        switch (refusal) {
        case Refusal::link: return QCoreApplication::translate("AlertShortcutRows", "it is a link");
        case Refusal::notOwn: return QCoreApplication::translate("AlertShortcutRows", "it belongs to another user");
        case Refusal::openToOthers:
            return QCoreApplication::translate("AlertShortcutRows", "other users can change it");
        case Refusal::wrongKind:
            return QCoreApplication::translate("AlertShortcutRows", "it is not a file or folder of the right kind");
        case Refusal::missing: return QCoreApplication::translate("AlertShortcutRows", "it is missing");
        case Refusal::none: break;
        }
        return QString();
    };
    QStringList lines{QCoreApplication::translate("AlertShortcutRows",
        "Scripts are the executable files in %1. One runs only when the file (never a link) and every folder "
        "and link on the way up to your home are yours and nobody else can change them.")
            .arg(shown(listing.folder))};
    // `refusedFolder` is named apart from `folder`, because the rule also covers the folders on
    // the way up to the home.
    if (!listing.isUsable())
        lines.append(QCoreApplication::translate("AlertShortcutRows", "No script will run: %1 is refused because %2.")
                         .arg(shown(listing.refusedFolder), reason(listing.folderRefusal)));
    // Name and reason go in through one arg() call. With chained calls, a file called "a%2.sh"
    // would have the reason put inside its name.
    for (const auto &[name, refusal] : listing.refused)
        lines.append(QCoreApplication::translate("AlertShortcutRows", "%1 is not offered: %2.").arg(name, reason(refusal)));
    // One line for each statement: the general rule first, then the folder's refusal if there is
    // one, then the refused files in the listing's order.
    return lines.join(QLatin1Char('\n'));
}

} // namespace Orlicat
