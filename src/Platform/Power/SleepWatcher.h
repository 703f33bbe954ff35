#pragma once

#include <QDBusConnection>
#include <QObject>

namespace Orlicat {

// Tells when the machine wakes. What must be done before a sleep holds
// logind's delay lock itself (see SleepUnmounter).
class SleepWatcher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SleepWatcher() override = default;

    // Whether wakes can be seen at all here.
    virtual bool isWatching() const = 0;

Q_SIGNALS:
    void didWake();
};

// logind's PrepareForSleep signal on the system bus: false after wake (true,
// before sleep, is not a wake). Signals from any other sender are ignored. Without a bus
// or logind nothing is ever reported.
class LogindSleepWatcher final : public SleepWatcher
{
    Q_OBJECT

public:
    explicit LogindSleepWatcher(QDBusConnection bus = QDBusConnection::systemBus(), QObject *parent = nullptr);

    bool isWatching() const override { return m_watching; }

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    bool m_watching = false;
};

} // namespace Orlicat
