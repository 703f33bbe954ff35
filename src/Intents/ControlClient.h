#pragma once

#include "Shared/AppBus.h"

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
public:
    static constexpr int hostTimeoutMs = AppBus::hostTimeoutMs;
    static constexpr int pollIntervalMs = AppBus::pollIntervalMs;
    static constexpr int latencyTimeoutMs = AppBus::latencyTimeoutMs;
    static constexpr int callTimeoutMs = AppBus::callTimeoutMs;

    struct Answer
    {
        bool ok = false;
        // The sentence to show, or what went wrong.
        QString text;
        // A list answer, such as the profiles.
        QStringList lines;
        // The bus error's name when Orlicat refused the call.
        QString errorName;
    };

    explicit ControlClient(QDBusConnection bus, int hostTimeoutMs = ControlClient::hostTimeoutMs);

    // Whether Orlicat runs: its name has an owner. A name the bus could start
    // (its service file installed) does not count: a verb that only asks
    // answers at once that Orlicat is not running, and one that opens
    // something starts Orlicat itself rather than wait on the bus.
    bool isRunning() const;

    Answer setNotificationsMuted(bool muted);
    Answer testLatency();
    Answer status();
    // Each profile as its id, a space and its name.
    Answer profiles();
    Answer activateProfile(const QUuid &id);
    // `token`: the caller's activation token, with which the window may come forward; empty for none.
    Answer openPage(const QString &page, const QString &token = {});
    Answer openPopover(const QString &token = {});
    Answer applyFocus(const std::optional<QUuid> &profileID, bool mutesNotifications);

    // "Open Orlicat first, then try again."
    static QString notRunningText();

private:
    Answer call(const QString &method, const QVariantList &arguments, int callTimeoutMs);

    QDBusConnection m_bus;
    int m_hostTimeoutMs;
};

} // namespace Orlicat
