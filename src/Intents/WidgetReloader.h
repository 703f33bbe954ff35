#pragma once

#include "Shared/AppBus.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace Orlicat {

// Tells the desktop widget to read the snapshot again. Called from the widget
// bridge's worker thread.
class WidgetReloader
{
public:
    virtual ~WidgetReloader() = default;
    // The status widget of `kind` reads the snapshot anew.
    virtual void reloadTimelines(const QString &kind) = 0;
    // The controls of `kind` (the mute control) read their state anew.
    virtual void reloadControls(const QString &kind) = 0;
};

// Sends the reload requests as signals of the application's bus object, which
// the widget program listens for on the session bus.
class DBusWidgetReloader final : public WidgetReloader
{
public:
    static constexpr auto objectPath = AppBus::widgetPath;
    static constexpr auto interfaceName = AppBus::widgetInterface;

    // No bus: the requests go nowhere and the widget finds the file by itself.
    explicit DBusWidgetReloader(std::optional<QDBusConnection> bus) : m_bus(std::move(bus)) {}

    void reloadTimelines(const QString &kind) override;
    void reloadControls(const QString &kind) override;

private:
    void send(const QString &member, const QString &kind);

    std::optional<QDBusConnection> m_bus;
};

} // namespace Orlicat
