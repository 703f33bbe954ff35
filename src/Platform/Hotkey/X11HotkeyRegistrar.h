#pragma once

#include "Platform/Hotkey/HotkeyRegistrar.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace Orlicat {

// Grabs the combination on the X root window through a connection of its own.
// Wayland sessions (and no display) leave it unavailable.
class X11HotkeyRegistrar final : public QObject, public HotkeyRegistrar
{
    Q_OBJECT

public:
    // `display` empty: $DISPLAY. `ignoreWayland` is for tests that run their own X server.
    explicit X11HotkeyRegistrar(QByteArray display = {}, bool ignoreWayland = false, QObject *parent = nullptr);
    ~X11HotkeyRegistrar() override;

    bool isAvailable() const override;
    bool registerCombo(const KeyCombo &combo) override;
    void unregister() override;
    bool canUse(int qtKey) const override;

    // The X keysym of a Qt key, or 0 when it has none we know.
    static quint32 keysym(int qtKey);

private:
    struct ConnectionCloser
    {
        void operator()(xcb_connection_t *connection) const;
    };

    void readEvents();

    std::unique_ptr<xcb_connection_t, ConnectionCloser> m_connection;
    quint32 m_root = 0;
    QSocketNotifier *m_notifier = nullptr;
    quint8 m_keycode = 0;
    quint16 m_modifiers = 0;
    bool m_grabbed = false;
    quint32 m_lastReleaseTime = 0;
};

} // namespace Orlicat
