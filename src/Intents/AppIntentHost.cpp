/*
 * Carries out requests made to the running application and turns their outcomes into sentences.
 * The functions in IntentReport only word what they are given, while the host gathers state from
 * the settings, silences, alerts and network. A change is written first, the silences are brought
 * up to date, and the answer is then read back, so it tells what is in effect. Whether a change
 * reached the disk is a separate question, answered later by saveSettings. The latency test also
 * answers later, through a callback, unless there is no connection.
 */
#include "Intents/AppIntentHost.h"

#include "Core/PrivateFiles.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/FocusFilterPlan.h"
#include "Alerts/PillarSlot.h"
#include "Alerts/SilenceCenter.h"
#include "Core/Clock.h"
#include "Core/DisplayText.h"
#include "Core/Logging.h"
#include "Core/PrivateFiles.h"
#include "Readings/MeteredSession.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

namespace Orlicat {

namespace {

constexpr double muteSeconds = 3600.0;

} // namespace

namespace IntentReport {

QString status(const StatusReport &report)
{
    // The order is fixed: the overview, notices about settings and folders, the silence, then one
    // line for each pillar. A pillar's line reads as name, level in brackets, colon and summary.
    QStringList lines{report.overview};
    if (report.settingsReset)
        lines.append(*report.settingsReset);
    lines += report.unusable;
    if (report.silence)
        lines.append(*report.silence);
    for (const PillarStatus &status : report.statuses) {
        // A pillar still measuring has no level to tell.
        const QString level = status.measuring ? QString() : QLatin1String(" (") + label(status.level) + QLatin1Char(')');
        lines.append(casualName(status.pillar) + level + QLatin1String(": ") + status.summary);
    }
    // Summaries name volumes and processes: a line break in a name must not make a line of its own.
    for (QString &line : lines)
        line = displayText(line);
    return lines.join(QLatin1Char('\n'));
}

QString latency(const LatencyIntentOutcome &outcome, std::optional<MeteredKind> metered)
{
    QString sentence;
    // Offline returns from inside the switch, so it never gets the metered note; the other
    // outcomes go on to it.
    switch (outcome.kind) {
    case LatencyIntentOutcome::Kind::answered:
        sentence = QCoreApplication::translate("AppIntentHost", "Latency to %1: %2.").arg(outcome.host, outcome.latency);
        break;
    case LatencyIntentOutcome::Kind::unanswered:
        sentence = QCoreApplication::translate("AppIntentHost", "%1 didn't answer.").arg(outcome.host);
        break;
    case LatencyIntentOutcome::Kind::offline:
        return QCoreApplication::translate("AppIntentHost", "No internet connection.");
    case LatencyIntentOutcome::Kind::timedOut:
        sentence = QCoreApplication::translate("AppIntentHost", "The test didn't finish in time. Try again in a moment.");
        break;
    }
    if (metered)
        sentence += QLatin1Char(' ') + QCoreApplication::translate("AppIntentHost", "This connection is metered (%1).").arg(label(*metered));
    return sentence;
}

QString unmuted(const std::optional<Silence> &remaining)
{
    // The mute and the other silences are independent, so ending the mute can leave notifications
    // quiet. The remaining silence is then named, and the full stop is added here because its text
    // carries none.
    if (!remaining)
        return QCoreApplication::translate("AppIntentHost", "Notifications are back on.");
    return QCoreApplication::translate("AppIntentHost", "The 1-hour mute is off.") + QLatin1Char(' ') + silence(*remaining) + QLatin1Char('.');
}

QString silence(const Silence &silence)
{
    // A focus silence gets its own wording so that the reader learns which command ends it; other
    // kinds keep the silence centre's label. The text has no full stop, which callers add when
    // they use it as a sentence.
    if (silence.kind == Silence::Kind::focus)
        return QCoreApplication::translate("AppIntentHost",
                                           "Notifications muted by Do Not Disturb or by \"orlicat focus --mute\" "
                                           "(\"orlicat focus\" ends it)");
    return SilenceCenter::label(silence);
}

QString pageUnavailable(const QString &page)
{
    //: %1 is the page name as typed: battery, gpu…
    return QCoreApplication::translate("AppIntentHost", "This computer has no %1 page: Orlicat finds nothing to show there.")
        .arg(page);
}

QString silentFolder(const QString &folder)
{
    //: %1 is a folder of the user's home, such as /home/ana/.config
    return QCoreApplication::translate("AppIntentHost", "The folder %1 is not answering.").arg(folder);
}

QString profileUnknown(const QString &given)
{
    // The name is echoed as it was typed, so it goes through displayText before it is placed in
    // the sentence.
    return QCoreApplication::translate("AppIntentHost", "No alert profile is called \"%1\". \"orlicat profiles\" lists them.")
        .arg(displayText(given));
}

QString profileActivated(const QString &name)
{
    return QCoreApplication::translate("AppIntentHost", "Alert profile: %1.").arg(name);
}

QString profileNotFound()
{
    return QCoreApplication::translate("AppIntentHost", "That profile no longer exists. Choose another one.");
}

QString notSaved(const QString &reason)
{
    //: %1 is the system's reason, such as "No space left on device".
    return QCoreApplication::translate("AppIntentHost", "Settings can't be saved (%1). The change is lost when Orlicat quits.")
        .arg(reason);
}

QString notSavedYet(const QString &reason)
{
    //: %1 is the system's reason, such as "No space left on device".
    return QCoreApplication::translate("AppIntentHost",
                                       "Settings can't be saved yet (%1). The change is in effect and is saved as soon "
                                       "as the disk allows; if Orlicat quits before then, it is lost.")
        .arg(reason);
}

} // namespace IntentReport

AppIntentHost::AppIntentHost(UserDefaults &defaults, SilenceCenter &silences, AlertEngine &alerts,
                             NetworkMonitor &network, const Clock &clock,
                             std::function<void(const WindowSection &)> openSection,
                             std::function<void()> openPopover, QObject *parent)
    : IntentActions(parent)
    , m_defaults(defaults)
    , m_silences(silences)
    , m_alerts(alerts)
    , m_network(network)
    , m_clock(clock)
    , m_openSection(std::move(openSection))
    , m_openPopover(std::move(openPopover))
{
}

void AppIntentHost::saveSettings(QObject *context,
                                 std::function<void(const std::optional<QString> &failure)> done)
{
    // The callback holds the settings and not this host, so the settings must outlive the wait.
    UserDefaults *defaults = &m_defaults;
    defaults->saver().whenSaved(context, [defaults, done = std::move(done)](bool saved) {
        if (saved)
            return done(std::nullopt);
        // A store that failed to save, or has not yet, keeps the change and
        // tries again; one that cannot write at all (its file could not be
        // set aside) keeps it only until quit.
        // A store that will not write in this run (its file could not be read,
        // its folder is refused) says so with the reason it has.
        const std::optional<QString> error = defaults->saver().saveError();
        // An error on a store that can still write is temporary, and the sentence says that the
        // change is in effect and will be saved later. In the remaining cases the change is
        // reported as lost at quit, with "read-only" as the reason when the saver gives none.
        if (error && defaults->isWritable())
            return done(IntentReport::notSavedYet(*error));
        done(IntentReport::notSaved(error.value_or(QStringLiteral("read-only"))));
    });
}

QString AppIntentHost::setNotificationsMuted(bool muted)
{
    const QDateTime now = m_clock.now();
    if (muted) {
        // Stores when the mute ends, in seconds since the epoch with the milliseconds as a
        // fraction: now at 2000.25 gives 5600.25. Muting again before then moves the end to an
        // hour from the new request.
        m_defaults.setValue(SettingsKey::notificationsSnoozedUntil,
                            double(now.toMSecsSinceEpoch()) / 1000.0 + muteSeconds);
        m_silences.refresh(now);
        // The label is that of whichever silence is active after the refresh, which need not be
        // the mute just set.
        if (const std::optional<Silence> active = m_silences.active())
            return SilenceCenter::label(*active);
        return QCoreApplication::translate("AppIntentHost", "Notifications are on.");
    }
    m_defaults.remove(SettingsKey::notificationsSnoozedUntil);
    // The refresh follows the removal, so that the silence read next is one that remains without
    // the mute.
    m_silences.refresh(now);
    return IntentReport::unmuted(m_silences.active());
}

LatencyIntentOutcome AppIntentHost::latencyOutcome(bool answered) const
{
    // The connection is checked before anything else, so a wait cut short by a lost link is told
    // as offline and not as a timeout.
    if (!m_network.link().isConnected())
        return {LatencyIntentOutcome::Kind::offline, {}, {}};
    // The check for an empty list also protects constFirst below, which needs at least one target.
    if (!answered || m_network.pings().targets().isEmpty())
        return {LatencyIntentOutcome::Kind::timedOut, {}, {}};
    // Only the first target is reported, even when several were measured. One without a latency
    // text counts as unanswered, which is different from a test that did not finish.
    const PingTarget &first = m_network.pings().targets().constFirst();
    if (const std::optional<QString> latency = first.latencyText())
        return {LatencyIntentOutcome::Kind::answered, first.host, *latency};
    return {LatencyIntentOutcome::Kind::unanswered, first.host, {}};
}

void AppIntentHost::testLatency(QObject *context, std::function<void(const QString &)> done)
{
    // Remembered from the start because the link may have no metered kind left by the time the
    // answer is worded. A kind known at the end takes precedence.
    const std::optional<MeteredKind> startingKind = m_network.link().meteredKind();
    const auto answer = [this, startingKind](const LatencyIntentOutcome &outcome) {
        const std::optional<MeteredKind> current = m_network.link().meteredKind();
        return IntentReport::latency(outcome, current ? current : startingKind);
    };
    // Here done runs before this method returns, so the caller must be ready for its answer at
    // once.
    if (!m_network.link().isConnected()) {
        done(answer(latencyOutcome(false)));
        return;
    }
    // Taken before sending, as a changed time is what tells this measurement from an earlier one.
    const std::optional<QDateTime> before = m_network.pings().lastMeasuredAt();
    m_network.pings().send(latencyCycles, true);

    // Waits on events, never in a loop: the measurement's end, a lost
    // connection or the deadline, whichever comes first; then the wait goes.
    auto wait = new QObject(context);
    // Shared by the copies of finish held in the connections and the timer. Deletion of the wait
    // object is only scheduled, so another signal may still arrive, and this flag keeps it from
    // answering twice.
    auto over = std::make_shared<bool>(false);
    const auto finish = [wait, over, done, answer, this](bool answered) {
        if (std::exchange(*over, true))
            return;
        // The sentence is made before the wait is taken down, and done comes last, when nothing
        // here is needed any more.
        const QString sentence = answer(latencyOutcome(answered));
        wait->disconnect();
        m_network.disconnect(wait);
        wait->deleteLater();
        done(sentence);
    };
    // The end needs both signs: measuring has stopped and the time has changed. Either signal may
    // come first, so both run this same check, and the one that completes the pair gives the
    // answer.
    const auto check = [this, before, finish] {
        if (!m_network.link().isConnected())
            finish(false);
        else if (!m_network.pings().isMeasuring() && m_network.pings().lastMeasuredAt() != before)
            finish(true);
    };
    // The wait object is the receiver in these connections and in the timer. If the caller's
    // context is destroyed it goes too, and done is then never called.
    connect(&m_network.pings(), &PingRounds::isMeasuringChanged, wait, check);
    connect(&m_network.pings(), &PingRounds::lastMeasuredAtChanged, wait, check);
    connect(&m_network.link(), &NetworkLink::isConnectedChanged, wait, check);
    QTimer::singleShot(latencyTimeoutMs, wait, [finish] { finish(false); });
}

StatusReport AppIntentHost::statusReport() const
{
    StatusReport report{m_alerts.overviewSentence(), {}, std::nullopt, std::nullopt, {}};
    // Once: the window's settings keep saying it.
    if (const std::optional<QString> kept = m_defaults.setAsideFile(); kept && !std::exchange(m_toldSettingsReset, true))
        report.settingsReset = UserDefaults::setAsideNotice(*kept);
    // A failed save is listed only when the settings cannot be written at all; an error on a store
    // that is still writable is left to saveSettings.
    if (const std::optional<QString> error = m_defaults.saver().saveError(); error && !m_defaults.isWritable())
        report.unusable.append(*error);
    report.unusable += PrivateFiles::refusedKeptFolders();
    if (const std::optional<Silence> active = m_silences.active())
        report.silence = IntentReport::silence(*active);
    for (const Pillar pillar : m_alerts.pillars()) {
        // A pillar with no slot, or whose slot has no status yet, is left out of the report.
        if (const PillarSlot *slot = m_alerts.slot(pillar); slot && slot->status())
            report.statuses.append(*slot->status());
    }
    return report;
}

QList<AlertProfile> AppIntentHost::profiles() const
{
    return ProfileStore::profiles(m_defaults);
}

std::optional<AlertProfile> AppIntentHost::activateProfile(const QUuid &id)
{
    // The id is looked up first, so an unknown one activates nothing and gives no value. The
    // profile returned is the copy read before activation.
    for (const AlertProfile &profile : ProfileStore::profiles(m_defaults)) {
        if (profile.id == id) {
            ProfileStore::activate(id, m_defaults);
            return profile;
        }
    }
    return std::nullopt;
}

QString AppIntentHost::focusLogLine(const FocusRequest &request, bool profileChanged)
{
    // Only on and off states are logged, never the name or id of a profile.
    return QLatin1String("Orlicat: Focus filter ") + QLatin1String(request.isActive() ? "on" : "off")
           + QLatin1String(", muted: ") + QLatin1String(request.mutesNotifications ? "true" : "false")
           + QLatin1String(", profile changed: ") + QLatin1String(profileChanged ? "true" : "false");
}

QString AppIntentHost::applyFocus(const FocusRequest &request)
{
    // The id returned serves only the log line. The answer reads the active profile and silence
    // afterwards, so it names the profile in effect even when this request changed none.
    const std::optional<QUuid> activated =
        FocusFilterStore::apply(request, m_defaults, m_silences, m_clock.now());
    qCInfo(lcApp).noquote() << focusLogLine(request, activated.has_value());
    QStringList sentences;
    if (const std::optional<AlertProfile> profile = ProfileStore::active(m_defaults))
        sentences.append(IntentReport::profileActivated(profile->name));
    const std::optional<Silence> silence = m_silences.active();
    sentences.append(silence ? IntentReport::silence(*silence) + QLatin1Char('.')
                             : QCoreApplication::translate("AppIntentHost", "Notifications are on."));
    return sentences.join(QLatin1Char(' '));
}

bool AppIntentHost::canOpen(const WindowSection &section) const
{
    // Only a pillar's page can be missing on a computer. Other sections, and a pillar section that
    // names no pillar, can be opened.
    if (section.kind != WindowSection::Kind::pillar || !section.pillar)
        return true;
    return m_alerts.pillars().contains(*section.pillar);
}

void AppIntentHost::openSection(const WindowSection &section)
{
    // An empty callback makes the request do nothing; calling an empty std::function would throw.
    if (m_openSection)
        m_openSection(section);
}

void AppIntentHost::openPopover()
{
    if (m_openPopover)
        m_openPopover();
}

} // namespace Orlicat
