#include "App/SingleInstance.h"

#include "Core/ConcurrentQueue.h"
#include "Core/Logging.h"
#include "Core/PrivateFiles.h"
#include "Core/UserHomes.h"
#include "History/DatabaseFiles.h"
#include "History/HistoryStore.h"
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

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include <algorithm>

namespace Orlicat {

namespace {

constexpr int handOverTimeoutMs = 2000;
constexpr qsizetype maxLinkLength = 2048;
constexpr qsizetype maxLinks = 16;
constexpr qint64 maxMessageBytes = 64 * 1024;
// How long the launch waits for the lock's folder before it goes on without the lock.
constexpr std::chrono::milliseconds lockFolderWait{1500};

} // namespace

SingleInstance::SingleInstance(std::optional<QDBusConnection> bus, QString runtimeDirectory, QString lockDirectory,
                               QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_runtimeDirectory(std::move(runtimeDirectory))
    , m_lockDirectory(std::move(lockDirectory))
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

QString SingleInstance::dataDirectory()
{
    return DatabaseFiles::directory();
}

QString SingleInstance::socketPath() const
{
    return m_runtimeDirectory + QStringLiteral("/orlicat/instance");
}

QString SingleInstance::lockPath() const
{
    return m_lockDirectory + QStringLiteral("/instance.lock");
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
        // A lock that cannot be made leaves the choice to the bus or the socket, as before there was one.
        const bool locked = takeLock() != Lock::busy;
        if (locked && (m_bus ? takeBusName() : listenIfFree()))
            return Role::primary;
        if (!m_refusal.isEmpty())
            return Role::refused;
        if (locked && m_bus && nameHeldByStranger()) {
            qCWarning(lcApp) << "another user holds Orlicat's name on the bus: running without it; later launches, "
                                "the widget and the command line cannot reach this instance";
            return Role::primary;
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(100);
    }
    // The running instance may have come without a bus, or this launch may: the socket is tried too.
    if ((m_bus && handOverBus(links)) || handOverSocket(links))
        return Role::secondary;
    m_refusal = m_bus && nameHeldByStranger()
        ? QStringLiteral("Orlicat is already running, but another user holds its name on the session bus: "
                         "nothing was handed over to it.")
        : QStringLiteral("Orlicat is already running (%1 is locked), but it cannot be reached over the "
                         "session bus or its socket: nothing was handed over to it.")
              .arg(lockPath());
    return Role::refused;
}

namespace {

struct TakenLock
{
    SingleInstance::Lock lock = SingleInstance::Lock::unavailable;
    UniqueFd fd;
};

TakenLock openLock(const QString &directory, const QString &path)
{
    // In the user's own folder (0700), a file of the user's own (0600): nobody
    // else can hold the lock or put a link in its place.
    if (!PrivateFiles::makeFolder(directory) || !PrivateFiles::prepareFile(path)) {
        qCWarning(lcApp) << "the instance lock cannot be made private; none is held:" << path;
        return {};
    }
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (!fd || PrivateFiles::check(fd.get(), false) != PrivateFiles::Refusal::none) {
        qCWarning(lcApp) << "the instance lock file is not the user's own; none is held:" << path;
        return {};
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return {errno == EWOULDBLOCK ? SingleInstance::Lock::busy : SingleInstance::Lock::unavailable, {}};
    return {SingleInstance::Lock::held, std::move(fd)};
}

} // namespace

SingleInstance::Lock SingleInstance::takeLock()
{
    if (m_lock)
        return Lock::held;
    if (m_lockFolderStalled)
        return Lock::unavailable;
    // Taken off this thread: a data folder whose server stopped answering
    // must not stop the launch. What is left waiting is counted as left work,
    // so that the end does not wait for it either.
    static ConcurrentQueue *const lockTaking = new ConcurrentQueue(QStringLiteral("me.orlicat.instance-lock"));
    std::optional<TakenLock> taken =
        lockTaking->within(UserHomes::launchWait(UserHomes::Home::data, lockFolderWait),
                           [](const QString &directory, const QString &path) { return openLock(directory, path); },
                           m_lockDirectory, lockPath());
    if (!taken) {
        m_lockFolderStalled = true;
        qCWarning(lcApp) << "the instance lock's folder does not answer; none is held:" << lockPath();
        return Lock::unavailable;
    }
    m_lock = std::move(taken->fd);
    return taken->lock;
}

bool SingleInstance::nameHeldByStranger() const
{
    return AppBus::owner(*m_bus, handOverTimeoutMs).kind == AppBus::Owner::Kind::stranger;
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

bool SingleInstance::handOverBus(const QStringList &links)
{
    // Links go only to an Orlicat of this user: another user on a shared bus
    // may hold the name.
    const AppBus::Owner owner = AppBus::owner(*m_bus, handOverTimeoutMs);
    if (owner.kind != AppBus::Owner::Kind::sameUser) {
        qCWarning(lcApp) << (owner.kind == AppBus::Owner::Kind::stranger
                                 ? "another user holds Orlicat's name on the bus: nothing was handed over"
                                 : "the running Orlicat is not on the bus: nothing was handed over");
        return false;
    }
    const std::optional<QStringList> message = handOver(links);
    if (!message)
        return true;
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
    if (answer.type() == QDBusMessage::ErrorMessage) {
        qCWarning(lcApp) << "the running Orlicat did not take the links:" << answer.errorMessage();
        return false;
    }
    return true;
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
        if (!m_lock) {
            // Neither the lock nor the socket would keep a second instance from running beside this one.
            m_refusal = QStringLiteral("Orlicat cannot make sure it runs only once: the lock %1 cannot be made, there "
                                       "is no session bus, and %2 is not private to this user.")
                            .arg(lockPath(), m_runtimeDirectory);
            return false;
        }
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

bool SingleInstance::handOverSocket(const QStringList &links)
{
    // A socket in a folder someone else may change is nobody's word.
    if (!isPrivateFolder(m_runtimeDirectory))
        return false;
    QLocalSocket probe;
    probe.connectToServer(socketPath());
    if (!probe.waitForConnected(handOverTimeoutMs))
        return false;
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
    return true;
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
