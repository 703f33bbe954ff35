/*
 * Runs a D-Bus daemon of the test's own and dbusmock services on it, and can freeze, resume or end
 * them to imitate a bus or service that hangs or goes away. The constructor writes a
 * configuration, starts the daemon and connects to the address it prints; a failure is kept as
 * text in m_error. Services are then started one by one, each awaited by its bus name, and stay in
 * m_services until stopServices() or the destructor ends them. Waiting here blocks the calling
 * thread and needs no event loop.
 */
#include "fakes/Power/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>

namespace Orlicat {

namespace {

// Debian's python-dbusmock belongs to the system's interpreter; a python3
// earlier on PATH may lack it.
QString pythonWithDbusmock()
{
    QStringList candidates = {QStringLiteral("/usr/bin/python3")};
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates.append(onPath);
    for (const QString &python : candidates) {
        // The import is tried for real, because an interpreter that exists may still lack the
        // module; exit code 0 means it loaded.
        if (QFile::exists(python)
            && QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) == 0)
            return python;
    }
    return {};
}

} // namespace

PrivateBus::PrivateBus(const QString &serviceDirectory)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon is not installed");
        return;
    }
    // A return before m_connectionName is set leaves connection() handing out an unconnected
    // object, so callers can still ask it without a bus.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for the bus");
        return;
    }
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write the bus configuration");
        return;
    }
    // %1 is the folder for the socket. %2 is a whole servicedir element, or nothing when no
    // directory was given, so the bus then has no folder to start services from. Both are filled
    // in by one arg() call, so a percent sign in one path is not taken for a placeholder of the
    // other.
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:dir=%1</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "%2"
                   "  <policy context=\"default\">\n"
                   "    <allow user=\"*\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow receive_sender=\"*\"/>\n"
                   "  </policy>\n"
                   // A session bus's limits (Debian's session.conf): a message up to the protocol's largest.
                   "  <limit name=\"max_incoming_bytes\">1000000000</limit>\n"
                   "  <limit name=\"max_outgoing_bytes\">1000000000</limit>\n"
                   "  <limit name=\"max_message_size\">1000000000</limit>\n"
                   "</busconfig>\n")
                   .arg(m_dir.path(), serviceDirectory.isEmpty()
                                          ? QString()
                                          : QStringLiteral("  <servicedir>%1</servicedir>\n").arg(serviceDirectory))
                   .toUtf8());
    file.close();

    m_daemon.setProgram(daemon);
    m_daemon.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                           QStringLiteral("--print-address")});
    // Keeps error output away from standard output, whose first line is taken as the address, and
    // available for the message below.
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.start();
    if (!m_daemon.waitForStarted(5000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    // Ends with a full line, after 10 seconds, or when the daemon exits. In the last two cases the
    // line read below can be empty, which is reported along with the daemon's error output.
    QDeadlineTimer deadline(10'000);
    while (!m_daemon.canReadLine() && !deadline.hasExpired() && m_daemon.state() == QProcess::Running)
        m_daemon.waitForReadyRead(100);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon gave no address: ") + QString::fromUtf8(m_daemon.readAllStandardError());
        return;
    }
    // Qt keeps connections in one table per process, by name. The object's own address in
    // hexadecimal gives two buses alive at the same time different names.
    m_connectionName = QStringLiteral("orlicat-private-bus-") + QString::number(quintptr(this), 16);
    if (!connection().isConnected())
        m_error = QStringLiteral("cannot connect to the private bus: ") + connection().lastError().message();
}

PrivateBus::~PrivateBus()
{
    // A stopped daemon would not act on terminate() below, so it is resumed first. Services end
    // before the connection and the daemon they depend on.
    freezeBus(false);
    stopServices();
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}

QDBusConnection PrivateBus::connection() const
{
    if (m_connectionName.isEmpty())
        return QDBusConnection(QStringLiteral("orlicat-no-bus"));
    // Qt returns the existing connection when the name is already known, so repeated calls share
    // one connection instead of opening more.
    return QDBusConnection::connectToBus(m_address, m_connectionName);
}

bool PrivateBus::startTemplate(const QString &templateName, const QString &busName, const QString &parameters,
                               const QStringList &runAs)
{
    QStringList arguments = {QStringLiteral("--template"), templateName};
    if (!parameters.isEmpty())
        arguments << QStringLiteral("--parameters") << parameters;
    if (startMock(arguments, busName, runAs))
        return true;
    // The prefix matches the message startMock() leaves when the bus name did not show up; the
    // template's name then takes the place of the bus name.
    if (isRunning() || m_error.startsWith(QLatin1String("dbusmock's")))
        m_error = QStringLiteral("dbusmock's %1 template never appeared on the bus").arg(templateName);
    return false;
}

bool PrivateBus::startMock(const QStringList &mockArguments, const QString &busName, const QStringList &runAs)
{
    if (!isRunning())
        return false;
    const QString python = pythonWithDbusmock();
    if (python.isEmpty()) {
        m_error = QStringLiteral("python3-dbusmock is not installed");
        return false;
    }
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables lead to the private bus, so the mock lands there whether it connects to the
    // system or the session bus.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    process->setProcessEnvironment(environment);
    // runAs is a command prefix: with {"a", "b"} the program is a, and its arguments are b, the
    // interpreter's path, -m, dbusmock and the rest. When it is empty, the interpreter itself is
    // the program.
    const QStringList command =
        runAs + QStringList{python, QStringLiteral("-m"), QStringLiteral("dbusmock")} + mockArguments;
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Standard output is discarded, as nothing here reads it, while errors go to the test's own
    // error stream.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(command.first(), command.mid(1));
    if (!process->waitForStarted(5000)) {
        m_error = QStringLiteral("dbusmock did not start: ") + process->errorString();
        return false;
    }
    // The plain pointer stays valid after the move, since m_services owns the process through a
    // pointer and growing the list does not relocate it. A mock whose name never appears stays in
    // the list too, so that stopServices() ends it.
    QProcess *started = process.get();
    m_services.push_back(std::move(process));

    QDBusConnectionInterface *bus = connection().interface();
    QDeadlineTimer deadline(20'000);
    while (!deadline.hasExpired()) {
        // interface() is null without a connection, hence the check. The name is asked for about
        // every 50 ms, for up to 20 seconds, because a process that has started does not own it
        // yet.
        if (bus && bus->isServiceRegistered(busName))
            return true;
        if (started->state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("dbusmock's %1 never appeared on the bus").arg(busName);
    return false;
}

void PrivateBus::freezeServices(bool frozen)
{
    for (auto &service : m_services) {
        // SIGSTOP halts the process without closing its connection, so its name stays on the bus
        // while calls go unanswered. The state check matters: processId() is 0 for a process that
        // is not running, and kill() with 0 would signal the test's whole process group.
        if (service->state() != QProcess::NotRunning)
            ::kill(pid_t(service->processId()), frozen ? SIGSTOP : SIGCONT);
    }
}

void PrivateBus::freezeBus(bool frozen)
{
    if (m_daemon.state() != QProcess::NotRunning)
        ::kill(pid_t(m_daemon.processId()), frozen ? SIGSTOP : SIGCONT);
}

void PrivateBus::end()
{
    // The daemon has to run again to handle the termination. Services stay in m_services and are
    // still ended by the destructor, and a second call finds the daemon gone and returns.
    freezeBus(false);
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

void PrivateBus::stopServices()
{
    freezeServices(false); // a frozen process cannot act on its termination

    for (auto &service : m_services) {
        if (service->state() == QProcess::NotRunning)
            continue;
        service->terminate();
        // Each service gets 5 seconds to leave on its own before it is killed; the wait after that
        // collects the ended process, so that no running QProcess is destroyed by clear().
        if (!service->waitForFinished(5000)) {
            service->kill();
            service->waitForFinished(5000);
        }
    }
    m_services.clear();
}

} // namespace Orlicat
