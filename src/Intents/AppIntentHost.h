#pragma once

#include "Intents/IntentActions.h"

#include <QCoreApplication>

#include <functional>
#include <optional>

namespace Orlicat {

class AlertEngine;
class Clock;
class NetworkMonitor;
class SilenceCenter;
class UserDefaults;
enum class MeteredKind;
struct Silence;

// How an on-demand latency test ended.
struct LatencyIntentOutcome
{
    enum class Kind { answered, unanswered, offline, timedOut };

    Kind kind = Kind::timedOut;
    QString host;
    QString latency; // for `answered`
};

// The wording of the answers the verbs give.
namespace IntentReport {
QString status(const StatusReport &report);
QString latency(const LatencyIntentOutcome &outcome, std::optional<MeteredKind> metered);
QString unmuted(const std::optional<Silence> &remaining);
// "Alert profile: <name>."
QString profileActivated(const QString &name);
QString profileNotFound();
// A change the verb made that this run cannot write to disk at all.
QString notSaved(const QString &reason);
// A change the verb made that is in effect and waits for the disk to allow saving it.
QString notSavedYet(const QString &reason);
// A name given on the command line that no stored profile has.
QString profileUnknown(const QString &given);
// What holds notifications back, as the verbs say it; a focus request may come
// from the desktop's Do Not Disturb or from `orlicat focus --mute`.
QString silence(const Silence &silence);
// A page whose part this computer does not have (no battery, no graphics processor).
QString pageUnavailable(const QString &page);
// One of the user's homes that does not answer (a home on a server that stopped).
QString silentFolder(const QString &folder);
} // namespace IntentReport

// The running application's side of the verbs and the widget's controls.
class AppIntentHost final : public IntentActions
{
    Q_OBJECT

public:
    static constexpr int latencyCycles = 3;
    static constexpr int latencyTimeoutMs = 20000;

    AppIntentHost(UserDefaults &defaults, SilenceCenter &silences, AlertEngine &alerts, NetworkMonitor &network,
                  const Clock &clock, std::function<void(const WindowSection &)> openSection,
                  std::function<void()> openPopover = {}, QObject *parent = nullptr);

    QString setNotificationsMuted(bool muted) override;
    void testLatency(QObject *context, std::function<void(const QString &)> done) override;
    void saveSettings(QObject *context, std::function<void(const std::optional<QString> &failure)> done) override;
    StatusReport statusReport() const override;
    QList<AlertProfile> profiles() const override;
    std::optional<AlertProfile> activateProfile(const QUuid &id) override;
    QString applyFocus(const FocusRequest &request) override;
    void openSection(const WindowSection &section) override;
    void openPopover() override;
    bool canOpen(const WindowSection &section) const override;

    // The plain log line of an applied Do Not Disturb request.
    static QString focusLogLine(const FocusRequest &request, bool profileChanged);

private:
    LatencyIntentOutcome latencyOutcome(bool answered) const;

    UserDefaults &m_defaults;
    SilenceCenter &m_silences;
    AlertEngine &m_alerts;
    NetworkMonitor &m_network;
    const Clock &m_clock;
    std::function<void(const WindowSection &)> m_openSection;
    std::function<void()> m_openPopover;
    mutable bool m_toldSettingsReset = false;
};

} // namespace Orlicat
