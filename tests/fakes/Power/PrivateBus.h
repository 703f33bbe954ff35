#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace Orlicat {

// A D-Bus daemon of a test's own (its own configuration, its own socket in a
// temporary folder), with python-dbusmock services started on it as if it
// were the system bus. Readers get `connection()`; nothing touches a real bus.
class PrivateBus
{
public:
    // `serviceDirectory`: where the bus finds the service files of names it
    // may start (activation); none by default.
    explicit PrivateBus(const QString &serviceDirectory = {});
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // Why the bus or a service could not be started; empty while all is well.
    QString error() const { return m_error; }
    bool isRunning() const { return m_error.isEmpty() && !m_address.isEmpty(); }
    QString address() const { return m_address; }
    QDBusConnection connection() const;

    // Starts `python3 -m dbusmock --template <name>` and waits until it owns
    // `busName`. `parameters` is the template's JSON parameter object; `runAs`:
    // the command that runs it as another user (SecondUser::wrap), if any.
    bool startTemplate(const QString &templateName, const QString &busName, const QString &parameters = {},
                       const QStringList &runAs = {});
    // Starts `python3 -m dbusmock <arguments>` (no template) and waits until it owns `busName`.
    bool startMock(const QStringList &arguments, const QString &busName, const QStringList &runAs = {});
    // Stops the services started so far (their names leave the bus).
    void stopServices();
    // Freezes (SIGSTOP) or thaws the services started so far: their names stay
    // on the bus and calls to them go unanswered, as with a daemon that hangs.
    void freezeServices(bool frozen);
    // The same for the bus daemon itself: nothing on the bus answers.
    void freezeBus(bool frozen);
    // Ends the bus daemon, as a session whose bus goes away: every connection drops.
    void end();

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    std::vector<std::unique_ptr<QProcess>> m_services;
    QString m_address;
    QString m_error;
    QString m_connectionName;
};

} // namespace Orlicat
