/*
 * Brings the desktop's grab of one shortcut in line with the stored one. sync() works out which
 * combination should be held now, changes the grab only if that differs, and then sets the reason
 * shown for an inactive shortcut. setRecording() only sets a flag, so a sync() has to follow it
 * before the grab is withdrawn or restored.
 */
#include "App/GlobalHotkey.h"

#include "Settings/UserDefaults.h"

#include <QPointer>

namespace Orlicat {

GlobalHotkey::GlobalHotkey(std::unique_ptr<HotkeyRegistrar> registrar, UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_registrar(std::move(registrar)), m_defaults(defaults)
{
    // The guarded pointer turns a press into nothing once this object is gone; a press during a
    // recording is dropped too.
    m_registrar->onPress = [self = QPointer(this)] {
        if (self && !self->m_isRecording && self->onPress)
            self->onPress();
    };
}

GlobalHotkey::~GlobalHotkey()
{
    unregister();
    m_registrar->onPress = nullptr;
}

void GlobalHotkey::sync()
{
    const std::optional<KeyCombo> saved = KeyCombo::stored(m_defaults);
    std::optional<KeyCombo::Problem> problem = saved ? saved->problem() : std::nullopt;
    if (saved && !problem && m_registrar->isAvailable() && !m_registrar->canUse(saved->key))
        problem = KeyCombo::Problem::cannotUse;
    const std::optional<KeyCombo> want =
        saved && !problem && !m_isRecording && m_registrar->isAvailable() ? saved : std::nullopt;
    // A failed grab leaves m_registered empty, so the next sync() tries again.
    if (want != m_registered) {
        unregister();
        if (want && m_registrar->registerCombo(*want))
            m_registered = want;
    }
    if (m_isRecording)
        setInactiveReason(std::nullopt);
    else if (problem)
        setInactiveReason(problem);
    else if (want)
        setInactiveReason(m_registered == want ? std::nullopt : std::optional(KeyCombo::Problem::inUse));
    else
        setInactiveReason(std::nullopt);
}

std::optional<KeyCombo::Problem> GlobalHotkey::record(const KeyCombo &combo)
{
    if (const auto problem = combo.problem())
        return problem;
    // A key the desktop has no grab for is not "in use": nobody holds it.
    if (m_registrar->isAvailable() && !m_registrar->canUse(combo.key))
        return KeyCombo::Problem::cannotUse;
    // The old grab goes first, as the registrar is asked for one combination at a time.
    unregister();
    if (m_registrar->registerCombo(combo)) {
        m_registered = combo;
        setInactiveReason(std::nullopt);
        // Registered before stored: the sync that the write causes finds nothing to do.
        combo.store(m_defaults);
        return std::nullopt;
    }
    // Nothing was stored, so this brings back the previous shortcut, unless a recording is
    // running.
    sync();
    return KeyCombo::Problem::inUse;
}

void GlobalHotkey::clear()
{
    KeyCombo::removeStored(m_defaults);
    sync();
}

void GlobalHotkey::unregister()
{
    if (!m_registered)
        return;
    m_registrar->unregister();
    m_registered.reset();
}

void GlobalHotkey::setInactiveReason(std::optional<KeyCombo::Problem> reason)
{
    if (reason == m_inactiveReason)
        return;
    m_inactiveReason = reason;
    Q_EMIT inactiveReasonChanged();
}

} // namespace Orlicat
