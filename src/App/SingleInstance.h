#pragma once

#include "Core/UniqueFd.h"
#include "Shared/AppBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <optional>

class QLocalServer;

namespace Orlicat {

class SameUserCallers;

// Keeps one running Orlicat per user. The running one holds a lock on a file
// in the user's data folder, whatever the bus does, and owns the session-bus
// name `me.orlicat.Orlicat` or, without a session bus, a local socket in a
// private folder of the user's runtime directory. A second launch hands its
// `orlicat://` links to the running one and exits; one with no link asks it
// to reopen. One that cannot reach the running one is refused. A name held by
// another user does not keep Orlicat from running: it runs without the name.
class SingleInstance final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "me.orlicat.Orlicat.Instance")

public:
    static constexpr auto serviceName = AppBus::serviceName;
    static constexpr auto objectPath = AppBus::instancePath;
    static constexpr auto interfaceName = AppBus::instanceInterface;

    // `refused`: another instance holds the lock and cannot be reached (see `refusal()`).
    enum class Role { primary, secondary, refused };

    // `bus` absent: no session bus, the local socket under `runtimeDirectory`
    // serves. The lock file lies in `lockDirectory`.
    SingleInstance(std::optional<QDBusConnection> bus, QString runtimeDirectory,
                   QString lockDirectory = dataDirectory(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // The session bus when one answers, $XDG_RUNTIME_DIR, and the user's data folder.
    static std::optional<QDBusConnection> sessionBus();
    static QString runtimeDirectory();
    static QString dataDirectory();

    // Becomes the running instance, or hands `links` to the one that runs
    // (none: a reopen). A relaunch waits up to `waitForRelease` for the
    // instance it replaces to let go before it hands over.
    Role claim(const QStringList &links, std::chrono::milliseconds waitForRelease = {});

    // Only `orlicat://` links of sane length pass; anything else is dropped.
    static QStringList acceptedLinks(const QStringList &arguments);

    QString socketPath() const;
    QString lockPath() const;
    // Why the launch was refused, for the person who started it.
    QString refusal() const { return m_refusal; }

Q_SIGNALS:
    // A later launch handed these links over (main thread).
    void linksReceived(const QStringList &links);
    // A later launch came without a link: the program was opened again.
    void reopenRequested();
    // A later launch handed over the desktop's token for raising a window
    // (Wayland's XDG activation); it comes before that launch's links.
    void activationTokenReceived(const QString &token);

public Q_SLOTS:
    // The bus method a later launch calls; no links means a reopen. Only
    // callers of this user are heard.
    Q_SCRIPTABLE void Open(const QStringList &links);
    // The bus method by which a later launch hands over its activation token;
    // anything but a short printable token is dropped.
    Q_SCRIPTABLE void Activate(const QString &token);

public:
    // Whether the socket's folder and the runtime folder above it are the
    // user's own and nobody else's to change; else no socket is offered.
    static bool isPrivateFolder(const QString &runtimeDirectory);

public:
    // The token this launch was started with (Wayland's, else X11's startup id),
    // when it is one worth handing over.
    static std::optional<QString> launchActivationToken();
    static bool isActivationToken(const QString &token);

    // The instance lock: taken, held by a running instance, or not to be had here.
    enum class Lock { held, busy, unavailable };

private:

    // What to send the running instance: none when nothing is left to say.
    static std::optional<QStringList> handOver(const QStringList &links);
    Lock takeLock();
    bool takeBusName();
    bool nameHeldByStranger() const;
    // Whether the running instance of this user was reached.
    bool handOverBus(const QStringList &links);
    bool listenIfFree();
    bool handOverSocket(const QStringList &links);
    void readConnection();
    void open(const QStringList &links);

    std::optional<QDBusConnection> m_bus;
    QString m_runtimeDirectory;
    QString m_lockDirectory;
    // Open for the life of the instance: the lock goes with the descriptor.
    UniqueFd m_lock;
    // The lock's folder did not answer once: a data folder whose server stopped.
    bool m_lockFolderStalled = false;
    QString m_refusal;
    QLocalServer *m_server = nullptr;
    SameUserCallers *m_callers = nullptr;
    bool m_ownsName = false;
};

} // namespace Orlicat
