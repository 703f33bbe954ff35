#pragma once

#include <QByteArray>
#include <QHash>

#include <chrono>
#include <optional>

namespace Orlicat {

// Asks the applications behind the desktop's windows whether their event
// loops still answer.
class WindowPinger
{
public:
    virtual ~WindowPinger() = default;
    // Blocks up to `timeout`; for a worker thread. Each asked application's
    // pid → whether it answered (its first window decides); `ownPid` is never
    // asked. None when the display offers no way to ask.
    virtual std::optional<QHash<qint32, bool>> ping(qint32 ownPid, std::chrono::milliseconds timeout) = 0;
};

// X11 and XWayland: `_NET_WM_PING` to every window of the window manager's
// `_NET_CLIENT_LIST` that lists the protocol in `WM_PROTOCOLS` and names its
// process in `_NET_WM_PID` on this host (`WM_CLIENT_MACHINE`); all are asked at once and the answers, sent to the
// root window, awaited together. Without an X display (a Wayland session
// without XWayland) nothing can be asked.
class X11WindowPinger final : public WindowPinger
{
public:
    // `display` as in $DISPLAY; empty: the environment's.
    explicit X11WindowPinger(QByteArray display = {});

    std::optional<QHash<qint32, bool>> ping(qint32 ownPid, std::chrono::milliseconds timeout) override;

    // Whether a window's `WM_CLIENT_MACHINE` is this host, so that its
    // `_NET_WM_PID` names a process here: a window of `ssh -X` or of a
    // container names a process on another machine, whose pid means nothing here.
    static bool isThisHost(const QByteArray &clientMachine, const QByteArray &hostName);

private:
    QByteArray m_display;
};

} // namespace Orlicat
