/*
 * Sends the verbs to the running application over D-Bus and turns each reply into an Answer. The
 * public verbs differ only in method name, arguments and time limit; they all go through call,
 * which looks up who owns the bus name, sends to that owner and retries until the host deadline
 * passes. It blocks the calling thread while it waits. Text that arrives in a reply goes through
 * displayText before it is handed on.
 */
#include "Intents/ControlClient.h"

#include "Shared/AppBus.h"
#include "Core/DisplayText.h"
#include "Intents/ControlService.h"
#include "Settings/UuidText.h"
#include "Shared/AppBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QThread>

namespace Orlicat {

ControlClient::ControlClient(QDBusConnection bus, int hostTimeoutMs)
    : m_bus(std::move(bus))
    , m_hostTimeoutMs(hostTimeoutMs)
{
}

bool ControlClient::isRunning() const
{
    if (!m_bus.isConnected())
        return false;
    QDBusConnectionInterface *bus = m_bus.interface();
    if (!bus)
        return false;
    const QDBusReply<bool> owned = bus->isServiceRegistered(QString::fromLatin1(AppBus::serviceName));
    // A bus that cannot tell is given the benefit of the doubt: the call will say.
    return !owned.isValid() || owned.value();
}

QString ControlClient::notRunningText()
{
    return AppBus::notRunningText();
}

ControlClient::Answer ControlClient::setNotificationsMuted(bool muted)
{
    // The service replies to this verb after the settings are saved, so it gets the limit for
    // saving calls rather than the plain one.
    return call(QStringLiteral("SetNotificationsMuted"), {muted}, AppBus::savingCallTimeoutMs);
}

ControlClient::Answer ControlClient::status()
{
    return call(QStringLiteral("Status"), {}, callTimeoutMs);
}

ControlClient::Answer ControlClient::profiles()
{
    return call(QStringLiteral("Profiles"), {}, callTimeoutMs);
}

ControlClient::Answer ControlClient::activateProfile(const QUuid &id)
{
    return call(QStringLiteral("ActivateProfile"), {UuidText::canonical(id)}, AppBus::savingCallTimeoutMs);
}

ControlClient::Answer ControlClient::openPage(const QString &page, const QString &token)
{
    // Without a token the plain verb is used, so an empty token is not sent for a page.
    if (token.isEmpty())
        return call(QStringLiteral("OpenPage"), {page}, callTimeoutMs);
    return call(QStringLiteral("OpenPageWithToken"), {page, token}, callTimeoutMs);
}

ControlClient::Answer ControlClient::openPopover(const QString &token)
{
    return call(QStringLiteral("OpenPopover"), {token}, callTimeoutMs);
}

ControlClient::Answer ControlClient::applyFocus(const std::optional<QUuid> &profileID, bool mutesNotifications)
{
    // D-Bus has no null string, so a missing profile travels as an empty one, which the service
    // reads as keeping the current profile.
    return call(QStringLiteral("ApplyFocus"),
                {profileID ? UuidText::canonical(*profileID) : QString(), mutesNotifications},
                AppBus::savingCallTimeoutMs);
}

ControlClient::Answer ControlClient::testLatency()
{
    // The reply comes when the test has finished, hence a limit of its own.
    return call(QStringLiteral("TestLatency"), {}, latencyTimeoutMs);
}

ControlClient::Answer ControlClient::call(const QString &method, const QVariantList &arguments, int callTimeoutMs)
{
    if (!m_bus.isConnected())
        return {false, notRunningText(), {}, {}};
    // Limits the retries, not a single call: callTimeoutMs applies to each attempt separately. The
    // deadline is checked after an attempt, so even a zero host timeout tries once.
    const QDeadlineTimer deadline(m_hostTimeoutMs);
    for (;;) {
        // Only an Orlicat of this user hears the verb or is believed: another
        // user on a shared bus may have taken the name first.
        const AppBus::Owner owner = AppBus::owner(m_bus);
        if (owner.kind == AppBus::Owner::Kind::stranger)
            return {false, AppBus::strangerText(), {}, {}};
        // Stays an invalid message when the name has no usable owner, so both type checks below
        // fail and the loop waits for the next try.
        QDBusMessage reply;
        if (owner.kind == AppBus::Owner::Kind::sameUser) {
            // Addressed to the unique name that was just checked, so a change of owner in between
            // cannot redirect the call to another process.
            QDBusMessage message = QDBusMessage::createMethodCall(
                owner.uniqueName, QString::fromLatin1(ControlService::objectPath),
                QString::fromLatin1(ControlService::interfaceName), method);
            message.setArguments(arguments);
            reply = m_bus.call(message, QDBus::Block, callTimeoutMs);
        }
        if (reply.type() == QDBusMessage::ReplyMessage) {
            Answer answer{true, {}, {}, {}};
            if (!reply.arguments().isEmpty()) {
                const QVariant value = reply.arguments().constFirst();
                // A string list fills lines and leaves text empty; other values are read as one
                // string into text. A reply without arguments, as from OpenPage, is a success with
                // both empty.
                if (value.metaType() == QMetaType::fromType<QStringList>()) {
                    for (const QString &line : value.toStringList())
                        answer.lines.append(displayText(line));
                } else {
                    // Answers of several lines (the status) keep their lines, each shown as one.
                    QStringList lines = value.toString().split(QLatin1Char('\n'));
                    for (QString &line : lines)
                        line = displayText(line);
                    answer.text = lines.join(QLatin1Char('\n'));
                }
            }
            return answer;
        }
        // Errors that mean the application is not there yet are retried; any other error is its
        // final answer, with the error name kept for the caller.
        if (reply.type() == QDBusMessage::ErrorMessage && !AppBus::isNotThereYet(reply.errorName()))
            return {false, displayText(reply.errorMessage()), {}, reply.errorName()};
        if (deadline.hasExpired())
            return {false, notRunningText(), {}, {}};
        // Sleeps no longer than the time left, but at least 1 ms, so a remainder rounded down to 0
        // does not make the loop spin.
        QThread::msleep(std::min<qint64>(pollIntervalMs, std::max<qint64>(1, deadline.remainingTime())));
    }
}

} // namespace Orlicat
