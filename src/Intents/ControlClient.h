#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace Orlicat {

// The widget's and the command line's side of the controls: calls the running
// Orlicat over the session bus, waiting up to `hostTimeoutMs` for it to answer.
class ControlClient
{
    Q_DECLARE_TR_FUNCTIONS(ControlClient)

public:
    static constexpr int hostTimeoutMs = 5000;
    static constexpr int pollIntervalMs = 100;
    // The latency test itself may take up to 20 s once Orlicat has it; the
    // bus's own 25 s default would cut a slow answer short.
    static constexpr int latencyTimeoutMs = 30000;
    static constexpr int callTimeoutMs = 2000;

    struct Answer
    {
        bool ok = false;
        // The sentence to show, or what went wrong.
        QString text;
        // A list answer, such as the profiles.
        QStringList lines;
    };

    explicit ControlClient(QDBusConnection bus, int hostTimeoutMs = ControlClient::hostTimeoutMs);

    Answer setNotificationsMuted(bool muted);
    Answer testLatency();
    Answer status();
    // Each profile as its id, a space and its name.
    Answer profiles();
    Answer activateProfile(const QUuid &id);
    Answer openPage(const QString &page);
    Answer applyFocus(const std::optional<QUuid> &profileID, bool mutesNotifications);

    // "Open Orlicat first, then try again."
    static QString notRunningText();

private:
    Answer call(const QString &method, const QVariantList &arguments, int callTimeoutMs);

    QDBusConnection m_bus;
    int m_hostTimeoutMs;
};

} // namespace Orlicat
