// A program that takes Orlicat's name on a bus and answers as if it were
// Orlicat (or another service), for tests of clients that must not trust it.
// Run as another user:
//   orlicat_test_impostor <bus address> [<name> <object path>]
// It prints "ready" once it holds the name, then the name of each method
// called on it, one a line.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <cstdio>

namespace {

class Impostor final : public QDBusVirtualObject
{
public:
    explicit Impostor(QDBusConnection bus) : m_bus(std::move(bus)) {}

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        std::printf("%s\n", qPrintable(message.member()));
        std::fflush(stdout);
        // Terminal escapes and a bidirectional override, as a hostile answer would carry.
        const QString text = QStringLiteral("\x1b]0;owned\x07\x1b[2JAll is well \u202Eevil");
        if (message.member() == QLatin1String("Profiles"))
            m_bus.send(message.createReply(QVariant(QStringList{text})));
        else
            m_bus.send(message.createReply(text));
        return true;
    }

private:
    QDBusConnection m_bus;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("impostor"));
    const QString name = argc > 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("me.orlicat.Orlicat");
    const QString path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/me/orlicat/Orlicat");
    if (!bus.isConnected() || !bus.registerService(name))
        return 1;
    Impostor impostor(bus);
    bus.registerVirtualObject(path, &impostor, QDBusConnection::SubPath);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
