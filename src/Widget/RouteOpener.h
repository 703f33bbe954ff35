#pragma once

#include "Shared/WidgetRoute.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <optional>

namespace Orlicat {

// Opens a deep link in Orlicat: hands it to the running instance over the
// session bus, else starts the `orlicat` program with it.
class RouteOpener final : public QObject
{
    Q_OBJECT

public:
    // Starts a program by absolute path with its arguments; true when it started.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

    RouteOpener(std::optional<QDBusConnection> bus, QString program, QObject *parent = nullptr);

    // The `orlicat` installed beside this program.
    static QString siblingProgram();

    void setLauncher(Launcher launcher) { m_launcher = std::move(launcher); }

    void open(const WidgetRoute &route);

private:
    void launch(const QUrl &url);

    std::optional<QDBusConnection> m_bus;
    QString m_program;
    Launcher m_launcher;
};

} // namespace Orlicat
