#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

namespace Orlicat::TestSupport {

// Another local user for tests of what Orlicat trusts: made with `useradd`
// when the tests run as root (as in CI), with no home and no login; its
// programs run through `setpriv`. Outside root there is none.
class SecondUser
{
public:
    // The user, or why there is none (print it when skipping).
    static std::optional<SecondUser> make(QString *whyNot);

    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }
    // `setpriv` and its arguments, then `command`: runs it as this user.
    QStringList wrap(const QStringList &command) const;

    // Hands `path` (and, for a folder, nothing below it) to this user.
    bool give(const QString &path) const;
    // Lets this user connect to a test's private bus at `address` (unix:path=…).
    bool reach(const QString &address) const;

private:
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

// A program of `user` that holds Orlicat's name (or another) on a test's bus and answers
// every call with hostile text, noting which methods were called.
class BusImpostor
{
public:
    BusImpostor() = default;
    ~BusImpostor();
    BusImpostor(const BusImpostor &) = delete;
    BusImpostor &operator=(const BusImpostor &) = delete;

    // Starts it and waits until it holds the name: Orlicat's, or `name` with
    // its object at `path`.
    bool start(const SecondUser &user, const QString &address, const QString &name = {}, const QString &path = {});
    // The methods called on it so far.
    QStringList calls();
    // Ends it (its name leaves the bus); the methods called on it until then.
    QStringList stop();

private:
    QProcess m_process;
    QStringList m_calls;
};

} // namespace Orlicat::TestSupport
