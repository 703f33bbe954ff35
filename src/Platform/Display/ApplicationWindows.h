#pragma once

#include <QByteArray>

#include <optional>

namespace Orlicat {

// The top-level windows that the window manager lists, by the process that
// owns them: whether a process shows a window, and bringing it to the front.
class ApplicationWindows
{
public:
    virtual ~ApplicationWindows() = default;
    // Whether `pid` owns a listed window; none when the display cannot tell.
    virtual std::optional<bool> hasWindow(qint32 pid) = 0;
    // Asks the window manager to activate the first listed window of `pid`;
    // false when there is none or nothing could be asked.
    virtual bool activate(qint32 pid) = 0;
};

// X11 and XWayland: the windows of `_NET_CLIENT_LIST` whose `_NET_WM_PID`
// names the process, activated through `_NET_ACTIVE_WINDOW`. Without an X
// display (a Wayland session without XWayland) nothing can be told.
class X11ApplicationWindows final : public ApplicationWindows
{
public:
    // `display` as in $DISPLAY; empty: the environment's.
    explicit X11ApplicationWindows(QByteArray display = {});

    std::optional<bool> hasWindow(qint32 pid) override;
    bool activate(qint32 pid) override;

private:
    QByteArray m_display;
};

} // namespace Orlicat
