#include "Platform/Hotkey/X11HotkeyRegistrar.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>

namespace Orlicat {

namespace {

template<typename T>
std::unique_ptr<T, decltype(&std::free)> owned(T *pointer)
{
    return {pointer, &std::free};
}

bool isWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

// The usual server layout: Alt on Mod1, NumLock on Mod2, Super on Mod4.
quint16 xModifiers(Qt::KeyboardModifiers modifiers)
{
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// The grab must hold whatever the lock keys are, so each lock combination is grabbed too.
constexpr std::array<quint16, 4> lockVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                               XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

quint8 keycodeOf(xcb_connection_t *c, quint32 sym)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto reply = owned(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, quint8(count)), nullptr));
    if (!reply)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perCode = reply->keysyms_per_keycode;
    for (int code = 0; code < count; ++code) {
        for (int column = 0; column < perCode; ++column) {
            if (syms[code * perCode + column] == sym)
                return quint8(setup->min_keycode + code);
        }
    }
    return 0;
}

} // namespace

void X11HotkeyRegistrar::ConnectionCloser::operator()(xcb_connection_t *connection) const
{
    xcb_disconnect(connection);
}

X11HotkeyRegistrar::X11HotkeyRegistrar(QByteArray display, bool ignoreWayland, QObject *parent) : QObject(parent)
{
    if (!ignoreWayland && isWaylandSession())
        return;
    if (display.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    m_connection.reset(xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr));
    if (xcb_connection_has_error(m_connection.get())) {
        m_connection.reset();
        return;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data;
    if (!screen) {
        m_connection.reset();
        return;
    }
    m_root = screen->root;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection.get()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11HotkeyRegistrar::readEvents);
}

X11HotkeyRegistrar::~X11HotkeyRegistrar()
{
    unregister();
}

bool X11HotkeyRegistrar::isAvailable() const
{
    return bool(m_connection);
}

quint32 X11HotkeyRegistrar::keysym(int qtKey)
{
    // Latin-1 keys share their codes with their lower-case keysyms.
    if (qtKey >= 0x20 && qtKey <= 0xff)
        return QChar(qtKey).toLower().unicode();
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return 0xffbe + quint32(qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Escape: return 0xff1b;
    case Qt::Key_Tab: return 0xff09;
    case Qt::Key_Backspace: return 0xff08;
    case Qt::Key_Return: return 0xff0d;
    case Qt::Key_Enter: return 0xff8d;
    case Qt::Key_Insert: return 0xff63;
    case Qt::Key_Delete: return 0xffff;
    case Qt::Key_Pause: return 0xff13;
    case Qt::Key_Print: return 0xff61;
    case Qt::Key_Home: return 0xff50;
    case Qt::Key_End: return 0xff57;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Right: return 0xff53;
    case Qt::Key_Down: return 0xff54;
    case Qt::Key_PageUp: return 0xff55;
    case Qt::Key_PageDown: return 0xff56;
    case Qt::Key_Menu: return 0xff67;
    default: return 0;
    }
}

bool X11HotkeyRegistrar::registerCombo(const KeyCombo &combo)
{
    if (!m_connection || m_grabbed)
        return false;
    xcb_connection_t *const c = m_connection.get();
    const quint32 sym = keysym(combo.key);
    const quint8 keycode = sym ? keycodeOf(c, sym) : 0;
    if (!keycode)
        return false;
    const quint16 modifiers = xModifiers(combo.modifiers);
    std::array<xcb_void_cookie_t, lockVariants.size()> cookies{};
    for (size_t i = 0; i < lockVariants.size(); ++i) {
        cookies[i] = xcb_grab_key_checked(c, 0, m_root, modifiers | lockVariants[i], keycode, XCB_GRAB_MODE_ASYNC,
                                          XCB_GRAB_MODE_ASYNC);
    }
    // Any refusal (BadAccess: another client holds it) means the whole combination is taken.
    bool refused = false;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (auto error = owned(xcb_request_check(c, cookie)))
            refused = true;
    }
    if (refused) {
        for (const quint16 lock : lockVariants)
            xcb_ungrab_key(c, keycode, m_root, modifiers | lock);
        xcb_flush(c);
        return false;
    }
    m_keycode = keycode;
    m_modifiers = modifiers;
    m_grabbed = true;
    return true;
}

void X11HotkeyRegistrar::unregister()
{
    if (!m_grabbed || !m_connection)
        return;
    for (const quint16 lock : lockVariants)
        xcb_ungrab_key(m_connection.get(), m_keycode, m_root, m_modifiers | lock);
    xcb_flush(m_connection.get());
    m_grabbed = false;
}

void X11HotkeyRegistrar::readEvents()
{
    xcb_connection_t *const c = m_connection.get();
    bool pressed = false;
    while (auto event = owned(xcb_poll_for_event(c))) {
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_KEY_RELEASE) {
            m_lastReleaseTime = reinterpret_cast<const xcb_key_release_event_t *>(event.get())->time;
        } else if (type == XCB_KEY_PRESS) {
            const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event.get());
            // Auto-repeat shows as a release and a press at the same instant: one press only.
            if (m_grabbed && press->detail == m_keycode && press->time != m_lastReleaseTime)
                pressed = true;
        }
    }
    if (xcb_connection_has_error(c)) {
        m_notifier->setEnabled(false);
        m_grabbed = false;
        return;
    }
    if (pressed) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_grabbed && onPress)
                    onPress();
            },
            Qt::QueuedConnection);
    }
}

} // namespace Orlicat
