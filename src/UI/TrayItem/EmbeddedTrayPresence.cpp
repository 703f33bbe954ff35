#include "UI/TrayItem/EmbeddedTrayPresence.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>

#include <cstdint>

namespace Orlicat {

namespace {

// The X protocol's event codes (the low seven bits of an event's first byte).
constexpr std::uint8_t destroyNotify = 17;
constexpr std::uint8_t clientMessage = 33;

} // namespace

EmbeddedTrayPresence::EmbeddedTrayPresence(std::function<bool()> ask)
    : m_ask(ask ? std::move(ask) : [] { return QSystemTrayIcon::isSystemTrayAvailable(); })
{
}

EmbeddedTrayPresence::~EmbeddedTrayPresence()
{
    if (m_listening && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void EmbeddedTrayPresence::listen()
{
    if (m_listening || !QCoreApplication::instance())
        return;
    m_listening = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool EmbeddedTrayPresence::isAvailable()
{
    // Without the server's word (no X server) every look asks.
    if (!m_listening)
        return m_ask();
    if (!m_known)
        m_known = m_ask();
    return *m_known;
}

bool EmbeddedTrayPresence::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // Either may be the tray's; both are rare. Asked again at the next look,
    // once Qt has taken the event in too.
    if (message && eventType == "xcb_generic_event_t") {
        const std::uint8_t type = *static_cast<const std::uint8_t *>(message) & 0x7f;
        if (type == clientMessage || type == destroyNotify)
            m_known.reset();
    }
    return false;
}

} // namespace Orlicat
