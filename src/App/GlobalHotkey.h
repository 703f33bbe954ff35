#pragma once

#include "App/Seams/HotkeySeam.h"
#include "Platform/Hotkey/HotkeyRegistrar.h"

#include <QObject>

#include <memory>
#include <optional>

namespace Orlicat {

class UserDefaults;

// Keeps the registered global shortcut in line with the stored one and says
// why the stored one is not active.
class GlobalHotkey final : public QObject, public AbstractHotkey
{
    Q_OBJECT

public:
    GlobalHotkey(std::unique_ptr<HotkeyRegistrar> registrar, UserDefaults &defaults, QObject *parent = nullptr);
    ~GlobalHotkey() override;

    bool isAvailable() const { return m_registrar->isAvailable(); }
    std::optional<KeyCombo::Problem> inactiveReason() const { return m_inactiveReason; }
    std::optional<KeyCombo> registered() const { return m_registered; }

    void sync() override;
    void release() override { unregister(); }
    // Tests, registers and stores `combo`; the problem when it is refused.
    std::optional<KeyCombo::Problem> record(const KeyCombo &combo);
    // Removes the stored shortcut.
    void clear();
    void unregister();

    // While a recording runs the shortcut is withdrawn so that its keys reach the recorder.
    bool isRecording() const { return m_isRecording; }
    void setRecording(bool recording) { m_isRecording = recording; }

Q_SIGNALS:
    void inactiveReasonChanged();

private:
    void setInactiveReason(std::optional<KeyCombo::Problem> reason);

    std::unique_ptr<HotkeyRegistrar> m_registrar;
    UserDefaults &m_defaults;
    std::optional<KeyCombo::Problem> m_inactiveReason;
    std::optional<KeyCombo> m_registered;
    bool m_isRecording = false;
};

} // namespace Orlicat
