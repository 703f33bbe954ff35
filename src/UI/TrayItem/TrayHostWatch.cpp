#include "UI/TrayItem/TrayHostWatch.h"

#include "Shared/AppBus.h"

#include <QDBusServiceWatcher>

namespace Orlicat {

namespace {

const QString statusNotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

TrayHostWatch::TrayHostWatch(QObject *parent)
    : QObject(parent)
{
}

void TrayHostWatch::follow(const QDBusConnection &bus)
{
    delete m_watcher;
    m_watcher = nullptr;
    const quint64 generation = ++m_generation;
    m_bus = bus;
    if (!bus.isConnected()) {
        Q_EMIT answered(false);
        return;
    }
    m_watcher = new QDBusServiceWatcher(statusNotifierWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    const auto judge = [this](quint64 asked) {
        AppBus::findOwner(
            m_bus, m_watcher,
            [this, asked](const AppBus::Owner &watcher) {
                if (asked != m_generation)
                    return; // an answer older than the last change
                Q_EMIT answered(watcher.kind == AppBus::Owner::Kind::sameUser);
            },
            statusNotifierWatcher);
    };
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this, judge](const QString &, const QString &, const QString &newOwner) {
                ++m_generation;
                if (!newOwner.isEmpty())
                    judge(m_generation);
            });
    // The answer comes back to the event loop: a bus that is slow to answer must not hold up the start.
    judge(generation);
}

} // namespace Orlicat
