/*
 * Starts a bus daemon with a configuration written to a temporary folder, reads the address it
 * prints, and runs a python3-dbusmock process against that address. start() has to succeed before
 * call() or mock() is used, as it sets the connection and the service name they send to. Failures
 * to start come back as text, while a failed call is recorded as a test failure. The destructor
 * ends both processes.
 */
#pragma once

#include "fakes/Network/FakeNetworkPlatform.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Orlicat::Fakes {

// A python3-dbusmock service on a private bus that the test starts itself.
class DBusMock
{
public:
    // Starts the bus and `python3 -m dbusmock <arguments>` on it, and waits for
    // `service`. Gives the reason when it cannot; empty on success.
    QString start(const QString &service, const QStringList &arguments)
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        const QString daemon = QStringLiteral("/usr/bin/dbus-daemon");
        if (!QFileInfo::exists(daemon))
            return QStringLiteral("dbus-daemon is not installed");
        // execute() waits for the interpreter and gives its exit code, or a negative value when it
        // could not be run, so both cases end in this message.
        if (QProcess::execute(python, {"-c", "import dbusmock"}) != 0)
            return QStringLiteral("python3-dbusmock is not installed");

        // A session bus of the test's own whose only service folder is empty: a
        // daemon the machine has installed is neither running nor activatable here.
        if (!m_dir.isValid() || !QDir().mkpath(m_dir.filePath(QStringLiteral("services"))))
            return QStringLiteral("no folder for the private bus");
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the bus configuration");
        // Both %1 become the temporary folder: the daemon creates its socket there and looks for
        // service files in the empty subfolder.
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig>\n"
                                  "  <type>session</type>\n"
                                  "  <listen>unix:dir=%1</listen>\n"
                                  "  <auth>EXTERNAL</auth>\n"
                                  "  <servicedir>%1/services</servicedir>\n"
                                  "  <policy context=\"default\">\n"
                                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                  "    <allow eavesdrop=\"true\"/>\n"
                                  "    <allow own=\"*\"/>\n"
                                  "  </policy>\n"
                                  "</busconfig>\n")
                       .arg(m_dir.path())
                       .toUtf8());
        // Closing writes out the buffered text before the daemon opens the file.
        file.close();
        // With --nofork the daemon stays the process that m_daemon holds, so terminate() and
        // daemonPid() reach it. The address goes to descriptor 1, its standard output, where it is
        // read as one line.
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config, "--nofork", "--print-address=1"});
        if (!m_daemon.waitForStarted(5000) || !TestSupport::spinUntil([&] { return m_daemon.canReadLine(); }))
            return QStringLiteral("the private bus did not start");
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        m_address = address;

        // The address is set for the mock process alone; the test's own environment keeps the bus
        // it had.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
        m_mock.setProcessEnvironment(environment);
        m_mock.start(python, QStringList{"-m", "dbusmock"} + arguments);
        if (!m_mock.waitForStarted(5000))
            return QStringLiteral("the mock did not start");

        // Qt keeps the connection under this name until the destructor drops it by the same name.
        m_name = QStringLiteral("orlicat-mock-") + service;
        bus = QDBusConnection::connectToBus(address, m_name);
        if (!bus.isConnected())
            return QStringLiteral("cannot connect to the private bus");
        // A started process does not own its bus name yet: Python has to load and connect first,
        // hence up to 15 seconds of asking.
        if (!TestSupport::spinUntil([&] { return bus.interface()->isServiceRegistered(service).value(); }, 15000))
            return QStringLiteral("the mock did not come up on the bus");
        m_service = service;
        return {};
    }

    ~DBusMock()
    {
        QDBusConnection::disconnectFromBus(m_name);
        // The mock goes first, while its bus still runs.
        for (QProcess *process : {&m_mock, &m_daemon}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            // A daemon held by SIGSTOP does not act on the termination request, so it runs into
            // these 3 seconds and is then killed, which works on a stopped process too.
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }

    QVariant call(const QString &path, const QString &interface, const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(m_service, path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = bus.call(message, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        // value(0) gives an invalid QVariant when the reply carries no arguments, so methods
        // without a result can be called the same way.
        return reply.arguments().value(0);
    }
    // A method of dbusmock's own control interface on `path`.
    QVariant mock(const QString &path, const QString &method, const QVariantList &arguments)
    {
        return call(path, QStringLiteral("org.freedesktop.DBus.Mock"), method, arguments);
    }
    // The private bus's address, for programs the test starts on it.
    QString address() const { return m_address; }
    // Wraps a value so that it travels as the D-Bus type v, for parameters whose signature asks
    // for variants, such as the argument list of EmitSignal.
    static QVariant variant(const QVariant &value) { return QVariant::fromValue(QDBusVariant(value)); }
    // The bus daemon's process, to stop it (SIGSTOP) as a bus that does not answer.
    qint64 daemonPid() const { return m_daemon.processId(); }

    QDBusConnection bus{QString()};

private:
    QString m_address;
    // Declared before the processes and therefore destroyed after them, so the folder with the
    // socket outlives both.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_mock;
    QString m_name;
    QString m_service;
};

} // namespace Orlicat::Fakes
