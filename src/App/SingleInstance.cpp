#include "App/SingleInstance.h"

#include "Core/Logging.h"
#include "Core/PrivateFiles.h"
#include "Intents/SameUserCallers.h"
#include "Shared/ActivationToken.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <sys/stat.h>

#include <algorithm>

namespace Orlicat {

namespace {

constexpr int handOverTimeoutMs = 2000;
constexpr qsizetype maxLinkLength = 2048;
constexpr qsizetype maxLinks = 16;
constexpr qint64 maxMessageBytes = 64 * 1024;

} // namespace

SingleInstance::SingleInstance(std::optional<QDBusConnection> bus, QString runtimeDirectory, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_runtimeDirectory(std::move(runtimeDirectory))
{
}

SingleInstance::~SingleInstance()
{
    if (m_ownsName && m_bus) {
        m_bus->unregisterObject(QString::fromLatin1(objectPath));
        m_bus->unregisterService(QString::fromLatin1(serviceName));
    }
}

std::optional<QDBusConnection> SingleInstance::sessionBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    return bus;
}

QString SingleInstance::runtimeDirectory()
{
    const QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
    if (!dir.isEmpty())
        return QString::fromLocal8Bit(dir);
    // No runtime directory: a per-user folder of our own under the temporary folder.
    return QDir::tempPath() + QStringLiteral("/orlicat-runtime-%1").arg(getuid());
}

QString SingleInstance::socketPath() const
{
    return m_runtimeDirectory + QStringLiteral("/orlicat/instance");
}

QStringList SingleInstance::acceptedLinks(const QStringList &arguments)
{
    QStringList links;
    for (const QString &argument : arguments) {
        if (links.size() >= maxLinks)
            break;
        if (argument.size() <= maxLinkLength && argument.startsWith(QLatin1String("orlicat://"), Qt::CaseInsensitive))
            links.append(argument);
    }
    return links;
}

std::optional<QStringList> SingleInstance::handOver(const QStringList &links)
{
    // No link at all is a reopen; links of which none is acceptable are nothing to say.
    const QStringList accepted = acceptedLinks(links);
    if (!links.isEmpty() && accepted.isEmpty())
        return std::nullopt;
    return accepted;
}

SingleInstance::Role SingleInstance::claim(const QStringList &links, std::chrono::milliseconds waitForRelease)
{
    // Before the event loop runs: a relaunched Orlicat polls until the one it replaces has quit.
    const QDeadlineTimer deadline(waitForRelease);
    for (;;) {
        if (m_bus ? takeBusName() : listenIfFree())
            return Role::primary;
        if (deadline.hasExpired())
            break;
        QThread::msleep(100);
    }
    if (m_bus)
        handOverBus(links);
    else
        handOverSocket(links);
    return Role::secondary;
}

bool SingleInstance::takeBusName()
{
    QDBusConnectionInterface *names = m_bus->interface();
    const auto reply = names->registerService(QString::fromLatin1(serviceName),
                                              QDBusConnectionInterface::DontQueueService,
                                              QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return false;
    m_ownsName = true;
    m_callers = new SameUserCallers(*m_bus, this);
    m_bus->registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportScriptableSlots);
    return true;
}

void SingleInstance::handOverBus(const QStringList &links)
{
    const std::optional<QStringList> message = handOver(links);
    if (!message)
        return;
    // Links go only to an Orlicat of this user: another user on a shared bus
    // may hold the name.
    const AppBus::Owner owner = AppBus::owner(*m_bus, handOverTimeoutMs);
    if (owner.kind != AppBus::Owner::Kind::sameUser) {
        qCWarning(lcApp) << (owner.kind == AppBus::Owner::Kind::stranger
                                 ? "another user holds Orlicat's name on the bus: nothing was handed over"
                                 : "the running Orlicat went away: nothing was handed over");
        return;
    }
    const QString service = owner.uniqueName;
    if (const std::optional<QString> token = launchActivationToken()) {
        QDBusMessage activate = QDBusMessage::createMethodCall(
            service, QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName), QStringLiteral("Activate"));
        activate << *token;
        m_bus->call(activate, QDBus::BlockWithGui, handOverTimeoutMs);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, QString::fromLatin1(objectPath),
                                                       QString::fromLatin1(interfaceName), QStringLiteral("Open"));
    call << *message;
    const QDBusMessage answer = m_bus->call(call, QDBus::BlockWithGui, handOverTimeoutMs);
    if (answer.type() == QDBusMessage::ErrorMessage)
        qCWarning(lcApp) << "the running Orlicat did not take the links:" << answer.errorMessage();
}

bool SingleInstance::listenIfFree()
{
    const QString folder = m_runtimeDirectory + QStringLiteral("/orlicat");
    // Private to the user: nobody else may connect or place a socket here. A
    // folder another user made first (under the temporary folder) is refused.
    if (!PrivateFiles::makeFolder(m_runtimeDirectory) || !PrivateFiles::makeFolder(folder)
        || !isPrivateFolder(m_runtimeDirectory)) {
        qCWarning(lcApp) << "the folder for later launches is not private to this user; none will be heard:"
                         << m_runtimeDirectory;
        return true;
    }

    QLocalSocket probe;
    probe.connectToServer(socketPath());
    if (probe.waitForConnected(handOverTimeoutMs)) {
        probe.abort();
        return false;
    }
    // Nobody answers: a socket left by a program that died is removed.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath()))
        qCWarning(lcApp) << "cannot listen for later launches:" << m_server->errorString();
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
    return true;
}

void SingleInstance::handOverSocket(const QStringList &links)
{
    QLocalSocket probe;
    probe.connectToServer(socketPath());
    if (!probe.waitForConnected(handOverTimeoutMs))
        return;
    if (const std::optional<QStringList> handed = handOver(links)) {
        QByteArray message;
        QDataStream stream(&message, QIODevice::WriteOnly);
        stream << *handed;
        probe.write(message);
        probe.waitForBytesWritten(handOverTimeoutMs);
    }
    probe.disconnectFromServer();
    if (probe.state() != QLocalSocket::UnconnectedState)
        probe.waitForDisconnected(handOverTimeoutMs);
}

void SingleInstance::readConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto deliver = [this, socket] {
            if (socket->bytesAvailable() > maxMessageBytes) {
                socket->abort();
                return;
            }
            QDataStream stream(socket);
            stream.startTransaction();
            QStringList links;
            stream >> links;
            if (!stream.commitTransaction())
                return; // more to come
            open(links);
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, socket, deliver);
        if (socket->bytesAvailable() > 0)
            deliver();
    }
}

std::optional<QString> SingleInstance::launchActivationToken()
{
    const QString token = ActivationToken::fromEnvironment();
    if (token.isEmpty())
        return std::nullopt;
    return token;
}

bool SingleInstance::isActivationToken(const QString &token)
{
    return ActivationToken::isWellFormed(token);
}

bool SingleInstance::isPrivateFolder(const QString &runtimeDirectory)
{
    return PrivateFiles::checkFolders(runtimeDirectory + QStringLiteral("/orlicat"), runtimeDirectory).first
        == PrivateFiles::Refusal::none;
}

void SingleInstance::Activate(const QString &token)
{
    if (!m_callers)
        return;
    m_callers->admit(*this, [this, token](const QDBusMessage &call) {
        if (isActivationToken(token))
            Q_EMIT activationTokenReceived(token);
        m_callers->answer(call);
    });
}

void SingleInstance::Open(const QStringList &links)
{
    if (!m_callers)
        return;
    m_callers->admit(*this, [this, links](const QDBusMessage &call) {
        open(links);
        m_callers->answer(call);
    });
}

void SingleInstance::open(const QStringList &links)
{
    if (links.isEmpty()) {
        Q_EMIT reopenRequested();
        return;
    }
    // Links of which none is acceptable are dropped, never taken for a reopen.
    const QStringList accepted = acceptedLinks(links);
    if (!accepted.isEmpty())
        Q_EMIT linksReceived(accepted);
}

} // namespace Orlicat
