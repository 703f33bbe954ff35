#pragma once

#include "App/AlertScriptRunner.h"
#include "History/HistoryPause.h"
#include "Settings/AppLanguage.h"
#include "Settings/SettingsEnums.h"
#include "UI/Preferences/PreferencesModel.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

#include <optional>

namespace Orlicat {

// The option lists of the settings groups' pickers, each entry with the value
// it stores. Labels made of a number and a unit read the same in every language.
namespace PreferenceOptions {
// "Automatic" (0), then 10 s … 10 min.
QList<ChoiceEntry> alertDelay();
// "1 hour", then 2, 4, 8 and 24 hours.
QList<ChoiceEntry> reminderHours();
// The seven weekdays from the locale's first day of the week, each storing
// its number (1 is Sunday) and showing its stand-alone name capitalised.
QList<ChoiceEntry> weekdays(const QLocale &locale = QLocale());
// "On demand" (0), "Always on (1 s)", 5 s … 1 min.
QList<ChoiceEntry> latencyInterval();
// 1 s, 2 s, 5 s: the segmented "Interval".
QList<ChoiceEntry> refreshInterval();
// "No limit", then 1 GB … 100 GB (stored in gigabytes).
QList<ChoiceEntry> dataLimit();
// "No limit", then 100 MB … 10 GB (stored in megabytes).
QList<ChoiceEntry> meteredDataLimit();
// 1, 7, 30 and 90 days.
QList<ChoiceEntry> retentionDays();
// "System default", then each language in its own name.
QList<ChoiceEntry> languages();
// The speed-test services among `offered`, in their order.
QList<ChoiceEntry> speedTestEngines(const QStringList &offered);
// The segmented pickers of the Interface and tray groups.
QList<ChoiceEntry> uiModes();
QList<ChoiceEntry> menuBarStyles();
} // namespace PreferenceOptions

// The groups' footnotes and fixed notes, translated now.
namespace GroupTexts {
QString interfaceFootnote();
QString advancedViewFootnote();
QString alertProfileFootnote();
// Chosen by the quiet tray and whether only the indicator for what is wrong shows.
QString menuBarFootnote(bool quietMenuBar, bool autoRevealAlertMetric);
QString notificationsFootnote();
// Up to `maxTargets` ping targets, the first one shown in Simple mode.
QString monitoringFootnote();
QString alertThresholdsFootnote();
// What the public-IP lookup asks, naming its host.
QString publicIPNote(const QString &host);
// What the speed test tells M-Lab, the one service that runs here.
QString speedTestNote();
QString helpFootnote();
} // namespace GroupTexts

// The History group's footnote: the estimated size of `storedDays` days (kept
// to 1…3650 first, so the product cannot overflow), the days, what the files
// use now, the events' own 30 days below that, why history is paused, a
// failing store's error, where damaged files were set aside and the notes
// (dropped samples, a failed sync, a retention kept or unknown).
QString historyFootnote(qint64 storedDays, quint64 historySize, const std::optional<QString> &lastError,
                        const std::optional<HistoryPause> &pause = std::nullopt, const QStringList &setAside = {},
                        const HistoryNotes &notes = {});
// The sentence saying why history is paused.
QString historyPauseText(const HistoryPause &pause);
// The estimate in bytes for `days` days of history (after the clamp above).
quint64 historyEstimateBytes(qint64 storedDays);

// The Advanced view's section editor: the order and the hidden set as stored.
namespace SectionLayout {
// `order` with `section` moved one place by `delta`; unchanged when it cannot move.
QList<DashboardSection> moved(const QList<DashboardSection> &order, DashboardSection section, int delta);
// The stored text of `hidden` with `section` shown or hidden, in declaration order.
QString hiddenText(const QSet<DashboardSection> &hidden, DashboardSection section, bool visible);
} // namespace SectionLayout

// The alert script picker: "None", the chosen script when the list lacks it
// (marked missing once the list was read), then the listed scripts.
struct AlertScriptChoice
{
    QList<ChoiceEntry> entries;
    bool isMissing = false;
    QString note;

    bool operator==(const AlertScriptChoice &) const = default;
    static AlertScriptChoice make(const QString &name, const std::optional<QStringList> &installed);
    // Where scripts go and what makes one refused, then what of the folder
    // is refused now; the home shown as "~".
    static QString folderNote(const AlertScriptRunner::Listing &listing, const QString &home);
};

} // namespace Orlicat
