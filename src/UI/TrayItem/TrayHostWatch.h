#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

namespace Orlicat {

// Whether a StatusNotifierItem watcher of this user owns its name on a bus:
// asked without waiting, and asked again whenever a new owner takes it.
class TrayHostWatch final : public QObject
{
    Q_OBJECT

public:
    explicit TrayHostWatch(QObject *parent = nullptr);

    // Watches `bus` from now on; a bus that is not connected has no watcher
    // (answered at once).
    void follow(const QDBusConnection &bus);
    const QDBusConnection &bus() const { return m_bus; }

Q_SIGNALS:
    // `sameUser`: a watcher of this user owns the name. Otherwise there is
    // none, or it belongs to another user, who took the name first on a
    // shared bus, and counts as none.
    void answered(bool sameUser);

private:
    QDBusConnection m_bus{QString()};
    QDBusServiceWatcher *m_watcher = nullptr;
    // Counts questions: a reply to an earlier question is stale.
    quint64 m_generation = 0;
};

} // namespace Orlicat
