#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <list>
#include <optional>

class QDBusContext;

namespace Orlicat {

// Lets a bus object answer callers of its own user only: a session bus may
// be reachable by others (a TCP address, a shared socket). A caller's user is
// asked of the bus once per connection, without waiting for the answer: the
// call's reply is delayed meanwhile. What was learnt is kept for the most
// recent callers only, without watching any of them leave: a flood of
// short-lived callers costs no bus match rule and no memory that stays.
class SameUserCallers final : public QObject
{
    Q_OBJECT

public:
    static constexpr auto accessDeniedError = "org.freedesktop.DBus.Error.AccessDenied";

    // Asks for the uid of a connection; `done` gets none when the bus did not tell.
    using UidLookup =
        std::function<void(const QString &uniqueName, QObject *context, std::function<void(std::optional<uint>)> done)>;

    // `lookup` absent: the bus's GetConnectionUnixUser.
    explicit SameUserCallers(QDBusConnection bus, QObject *parent = nullptr, UidLookup lookup = {});
    ~SameUserCallers() override;

    // From inside the slot that serves `context`'s call: runs `handle` with
    // the call at once for a caller known to be this user, else once the bus
    // has told; another user's call gets the access-denied error. `handle`
    // sends the answer itself (`answer`, `refuse`).
    void admit(QDBusContext &context, std::function<void(const QDBusMessage &call)> handle);
    // The same for a call that its receiver answers itself (a virtual object).
    void admit(const QDBusMessage &call, std::function<void(const QDBusMessage &call)> handle);
    // The callers known to be this user, for what only they may hear (the
    // most recent; some may have left since).
    QStringList admitted() const;

    // How many callers it remembers, waiting ones included: never more than
    // the two lists hold and the callers whose user is being asked.
    qsizetype remembered() const { return m_allowed.size() + m_refused.size() + m_waiting.size(); }
    static constexpr qsizetype allowedKept = 64;
    static constexpr qsizetype refusedKept = 256;

    void answer(const QDBusMessage &call, const QVariantList &values = {});
    void refuse(const QDBusMessage &call, const QString &errorName, const QString &text);

private:
    // Unique names, the most recently used first, at most `capacity` of them.
    class RecentNames
    {
    public:
        explicit RecentNames(qsizetype capacity) : m_capacity(capacity) {}
        // Whether `name` is there; a hit becomes the most recent.
        bool touch(const QString &name);
        void insert(const QString &name);
        qsizetype size() const { return m_index.size(); }
        QStringList names() const { return {m_order.cbegin(), m_order.cend()}; }

    private:
        qsizetype m_capacity;
        std::list<QString> m_order;
        QHash<QString, std::list<QString>::iterator> m_index;
    };

    void decided(const QString &caller, bool allowed);

    QDBusConnection m_bus;
    UidLookup m_lookup;
    // Kept apart, so that another user's callers cannot push this user's out.
    RecentNames m_allowed{allowedKept};
    RecentNames m_refused{refusedKept};
    QHash<QString, QList<std::pair<QDBusMessage, std::function<void(const QDBusMessage &)>>>> m_waiting;
};

} // namespace Orlicat
