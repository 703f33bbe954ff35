/*
 * Holds one global shortcut by grabbing its key on the X root window, over a connection of its
 * own. The constructor either sets up that connection with a notifier on its socket or leaves it
 * empty, and an empty one means unavailable. registerCombo() goes from Qt key to keysym to keycode
 * and grabs that; the key's events then wake readEvents(), which queues the call of onPress.
 * m_keycode and m_modifiers hold what was grabbed and mean something only while m_grabbed is true:
 * unregister() releases by them, and readEvents() compares presses with the keycode.
 */
#include "Platform/Hotkey/X11HotkeyRegistrar.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>

namespace Orlicat {

namespace {

// xcb hands out replies, events and errors from malloc, so they go back through free(). A null
// pointer is fine: the owner tests false and frees nothing.
template<typename T>
std::unique_ptr<T, decltype(&std::free)> owned(T *pointer)
{
    return {pointer, &std::free};
}

bool isWaylandSession()
{
    // One of the two signs is enough. XWayland would accept the connection and the grab, but it
    // sees keys only while an X window has the focus, so the shortcut would look registered and
    // mostly stay silent.
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

// The usual server layout: Alt on Mod1, NumLock on Mod2, Super on Mod4.
quint16 xModifiers(Qt::KeyboardModifiers modifiers)
{
    // Ctrl+Alt gives 0x04 | 0x08 = 0x0c.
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
    // Keycodes 8 to 255 make 248, which still fits the request's 8-bit count.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto reply = owned(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, quint8(count)), nullptr));
    if (!reply)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perCode = reply->keysyms_per_keycode;
    // The reply is a flat table with one row of perCode symbols per keycode: with 7 per row, item
    // 210 is row 30, keycode 38 when the lowest is 8. Any column counts, so a symbol typed with
    // Shift finds its key too, and the lowest keycode wins. X keycodes start at 8, which leaves 0
    // free for "not on this keyboard".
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
    // A failed xcb_connect() still returns an object, so the error has to be asked for. Resetting
    // the owner is what makes isAvailable() false.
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

// Gives the X keysym of a Qt key, or 0 when there is none. Qt's codes for keys without a character
// start at 0x01000000, above the last Unicode character 0x10ffff, so the character ranges cannot
// catch one by mistake. Key_A, 0x41, becomes 0x61.
quint32 X11HotkeyRegistrar::keysym(int qtKey)
{
    // Latin-1 keys share their codes with their lower-case keysyms.
    if (qtKey >= 0x20 && qtKey <= 0xff)
        return QChar(qtKey).toLower().unicode();
    // Function keys are consecutive in both lists: F5 gives 0xffbe + 4 = 0xffc2.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return 0xffbe + quint32(qtKey - Qt::Key_F1);
    // Other characters: X's Unicode keysyms.
    if (qtKey > 0xff && qtKey <= 0x10ffff)
        return 0x01000000 + quint32(QChar::toLower(char32_t(qtKey)));
    // The keysyms of keysymdef.h and XF86keysym.h, by value so that no X
    // header beyond xcb's is needed.
    struct Pair
    {
        int key;
        quint32 sym;
    };
    // No Qt key is listed twice, so the order of the entries does not matter. Two keys may share a
    // keysym, as MediaPlay and MediaTogglePlayPause do.
    static constexpr Pair table[] = {
        {Qt::Key_Escape, 0xff1b}, {Qt::Key_Tab, 0xff09}, {Qt::Key_Backtab, 0xfe20 /* ISO_Left_Tab */},
        {Qt::Key_Backspace, 0xff08}, {Qt::Key_Return, 0xff0d}, {Qt::Key_Enter, 0xff8d}, {Qt::Key_Insert, 0xff63},
        {Qt::Key_Delete, 0xffff}, {Qt::Key_Pause, 0xff13}, {Qt::Key_Print, 0xff61}, {Qt::Key_SysReq, 0xff15},
        {Qt::Key_Clear, 0xff0b}, {Qt::Key_Home, 0xff50}, {Qt::Key_End, 0xff57}, {Qt::Key_Left, 0xff51},
        {Qt::Key_Up, 0xff52}, {Qt::Key_Right, 0xff53}, {Qt::Key_Down, 0xff54}, {Qt::Key_PageUp, 0xff55},
        {Qt::Key_PageDown, 0xff56}, {Qt::Key_Menu, 0xff67}, {Qt::Key_Help, 0xff6a}, {Qt::Key_ScrollLock, 0xff14},
        {Qt::Key_Select, 0xff60}, {Qt::Key_Execute, 0xff62}, {Qt::Key_Undo, 0xff65}, {Qt::Key_Redo, 0xff66},
        {Qt::Key_Find, 0xff68}, {Qt::Key_Cancel, 0xff69},
        {Qt::Key_VolumeDown, 0x1008ff11}, {Qt::Key_VolumeMute, 0x1008ff12}, {Qt::Key_VolumeUp, 0x1008ff13},
        {Qt::Key_MediaPlay, 0x1008ff14}, {Qt::Key_MediaTogglePlayPause, 0x1008ff14}, {Qt::Key_MediaStop, 0x1008ff15},
        {Qt::Key_MediaPrevious, 0x1008ff16}, {Qt::Key_MediaNext, 0x1008ff17}, {Qt::Key_MediaPause, 0x1008ff31},
        {Qt::Key_MediaRecord, 0x1008ff1c}, {Qt::Key_MicMute, 0x1008ffb2}, {Qt::Key_MonBrightnessUp, 0x1008ff02},
        {Qt::Key_MonBrightnessDown, 0x1008ff03}, {Qt::Key_KeyboardBrightnessUp, 0x1008ff05},
        {Qt::Key_KeyboardBrightnessDown, 0x1008ff06}, {Qt::Key_HomePage, 0x1008ff18}, {Qt::Key_LaunchMail, 0x1008ff19},
        {Qt::Key_Search, 0x1008ff1b}, {Qt::Key_Calculator, 0x1008ff1d}, {Qt::Key_Calendar, 0x1008ff20},
        {Qt::Key_Back, 0x1008ff26}, {Qt::Key_Forward, 0x1008ff27}, {Qt::Key_Stop, 0x1008ff28},
        {Qt::Key_Refresh, 0x1008ff29}, {Qt::Key_PowerOff, 0x1008ff2a}, {Qt::Key_WakeUp, 0x1008ff2b},
        {Qt::Key_Eject, 0x1008ff2c}, {Qt::Key_ScreenSaver, 0x1008ff2d}, {Qt::Key_WWW, 0x1008ff2e},
        {Qt::Key_Sleep, 0x1008ff2f}, {Qt::Key_Favorites, 0x1008ff30}, {Qt::Key_LaunchMedia, 0x1008ff32},
        {Qt::Key_Launch0, 0x1008ff40}, {Qt::Key_Copy, 0x1008ff57}, {Qt::Key_Cut, 0x1008ff58},
        {Qt::Key_Display, 0x1008ff59}, {Qt::Key_Documents, 0x1008ff5b}, {Qt::Key_Explorer, 0x1008ff5d},
        {Qt::Key_Paste, 0x1008ff6d}, {Qt::Key_Tools, 0x1008ff81}, {Qt::Key_Music, 0x1008ff92},
        {Qt::Key_Battery, 0x1008ff93}, {Qt::Key_Bluetooth, 0x1008ff94}, {Qt::Key_WLAN, 0x1008ff95},
        {Qt::Key_TouchpadToggle, 0x1008ffa9},
    };
    // Launch0 is found here; Launch3 is not and goes on to the offset below, 0x1008ff43.
    for (const Pair &pair : table) {
        if (pair.key == qtKey)
            return pair.sym;
    }
    // Launch1…LaunchF follow Launch0 in both lists.
    if (qtKey > Qt::Key_Launch0 && qtKey <= Qt::Key_LaunchF)
        return 0x1008ff40 + quint32(qtKey - Qt::Key_Launch0);
    return 0;
}

bool X11HotkeyRegistrar::canUse(int qtKey) const
{
    if (!m_connection)
        return true; // nothing to tell: the registrar is unavailable anyway
    const quint32 sym = keysym(qtKey);
    // The test for 0 has to come first: unused places in the keyboard table hold 0 too, so a
    // search for it could return an unrelated key.
    return sym && keycodeOf(m_connection.get(), sym);
}

bool X11HotkeyRegistrar::registerCombo(const KeyCombo &combo)
{
    // A second combination is refused rather than swapped in, since overwriting the recorded
    // keycode would leave the first grab with nothing to release it by.
    if (!m_connection || m_grabbed)
        return false;
    xcb_connection_t *const c = m_connection.get();
    const quint32 sym = keysym(combo.key);
    const quint8 keycode = sym ? keycodeOf(c, sym) : 0;
    if (!keycode)
        return false;
    const quint16 modifiers = xModifiers(combo.modifiers);
    std::array<xcb_void_cookie_t, lockVariants.size()> cookies{};
    // A grab matches the modifier state exactly, so Ctrl+Alt is asked for as 0x0c, 0x0e, 0x1c and
    // 0x1e. All four requests go out before the first answer is awaited, which saves round trips.
    for (size_t i = 0; i < lockVariants.size(); ++i) {
        cookies[i] = xcb_grab_key_checked(c, 0, m_root, modifiers | lockVariants[i], keycode, XCB_GRAB_MODE_ASYNC,
                                          XCB_GRAB_MODE_ASYNC);
    }
    // Any refusal (BadAccess: another client holds it) means the whole combination is taken.
    bool refused = false;
    // The loop goes on after a refusal, so that every cookie is checked and no error stays behind
    // in the connection.
    for (const xcb_void_cookie_t cookie : cookies) {
        if (auto error = owned(xcb_request_check(c, cookie)))
            refused = true;
    }
    if (refused) {
        // Some of the four may have been granted before another was refused. Left in place, they
        // would swallow the key in those lock states only. Releasing one that was not granted does
        // nothing.
        for (const quint16 lock : lockVariants)
            xcb_ungrab_key(c, keycode, m_root, modifiers | lock);
        xcb_flush(c);
        return false;
    }
    // Kept for unregister(), which has to name the same keycode even if the keyboard layout has
    // changed since.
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
    // xcb buffers requests; without the flush the key would stay taken until something else is
    // sent.
    xcb_flush(m_connection.get());
    m_grabbed = false;
}

void X11HotkeyRegistrar::readEvents()
{
    xcb_connection_t *const c = m_connection.get();
    bool pressed = false;
    // All events are taken at once: the notifier reports new bytes on the socket, not events that
    // xcb has already read into its queue.
    while (auto event = owned(xcb_poll_for_event(c))) {
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_KEY_RELEASE) {
            // Kept in a member, so a repeat is recognised even when its release and press arrive
            // in different calls. A release at 5000 and a press at 5000 are a repeat; a press at
            // 5600 counts.
            m_lastReleaseTime = reinterpret_cast<const xcb_key_release_event_t *>(event.get())->time;
        } else if (type == XCB_KEY_PRESS) {
            const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event.get());
            // Auto-repeat shows as a release and a press at the same instant: one press only.
            if (m_grabbed && press->detail == m_keycode && press->time != m_lastReleaseTime)
                pressed = true;
        }
    }
    if (xcb_connection_has_error(c)) {
        // The socket of a broken connection stays readable, so a notifier left on would call this
        // method without end.
        m_notifier->setEnabled(false);
        m_grabbed = false;
        return;
    }
    if (pressed) {
        // Queued, so onPress runs after the reading is over and may itself call unregister().
        // m_grabbed is tested again because the shortcut may have been released in between, and
        // the call is dropped if this object is gone by then.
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
