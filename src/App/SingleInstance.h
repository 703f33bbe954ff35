#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <optional>

class QLocalServer;

namespace Orlicat {

// Keeps one running Orlicat per user. The running one owns the session-bus
// name `me.orlicat.Orlicat`, or, without a session bus, a local socket in a
// private folder of the user's runtime directory. A second launch hands its
// `orlicat://` links to the running one and exits.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "me.orlicat.Orlicat.Instance")

public:
    static constexpr auto serviceName = "me.orlicat.Orlicat";
    static constexpr auto objectPath = "/me/orlicat/Orlicat";
    static constexpr auto interfaceName = "me.orlicat.Orlicat.Instance";

    enum class Role { primary, secondary };

    // `bus` absent: no session bus, the local socket under `runtimeDirectory` serves.
    SingleInstance(std::optional<QDBusConnection> bus, QString runtimeDirectory, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The session bus when one answers, and $XDG_RUNTIME_DIR.
    static std::optional<QDBusConnection> sessionBus();
    static QString runtimeDirectory();

    // Becomes the running instance, or hands `links` to the one that runs.
    Role claim(const QStringList &links);

    // Only `orlicat://` links of sane length pass; anything else is dropped.
    static QStringList acceptedLinks(const QStringList &arguments);

    QString socketPath() const;

Q_SIGNALS:
    // A later launch handed these links over (main thread).
    void linksReceived(const QStringList &links);

public Q_SLOTS:
    // The bus method a later launch calls.
    Q_SCRIPTABLE void Open(const QStringList &links);

private:
    Role claimBus(const QStringList &links);
    Role claimSocket(const QStringList &links);
    void readConnection();

    std::optional<QDBusConnection> m_bus;
    QString m_runtimeDirectory;
    QLocalServer *m_server = nullptr;
    bool m_ownsName = false;
};

} // namespace Orlicat
