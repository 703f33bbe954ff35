#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace Orlicat {

// Tells once when the connection to a bus is gone (its daemon ended, or it
// dropped this process). libdbus hands its own "Disconnected" signal to the
// connection's signal hooks: nothing is polled and nothing wakes meanwhile.
class BusLoss final : public QObject
{
    Q_OBJECT

public:
    // `lost` runs at most once, on this object's thread. A bus not connected
    // to begin with is never lost.
    BusLoss(QDBusConnection bus, std::function<void()> lost, QObject *parent = nullptr);

private Q_SLOTS:
    void disconnected();

private:
    std::function<void()> m_lost;
};

} // namespace Orlicat
