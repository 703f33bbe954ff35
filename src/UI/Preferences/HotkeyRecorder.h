#pragma once

#include "Platform/Hotkey/KeyCombo.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class QPushButton;

namespace Orlicat {

class GlobalHotkey;
class IconButton;
class SettingsNote;
class UserDefaults;

// One captured key press while recording the global shortcut.
struct HotkeyKeystroke
{
    enum class Kind { cancel, clear, combo };

    Kind kind = Kind::combo;
    KeyCombo combo;

    // None for a press of a modifier key alone: the recording waits for the real key.
    static std::optional<HotkeyKeystroke> from(int key, Qt::KeyboardModifiers modifiers);
};

// The shortcut's text: "Ctrl+Alt+K" in the desktop's own words, Super for the logo key.
QString hotkeyLabel(const KeyCombo &combo);

// Captures the program's next key presses as the new global shortcut.
class HotkeyRecording final : public QObject
{
    Q_OBJECT

public:
    explicit HotkeyRecording(GlobalHotkey &hotkey, QObject *parent = nullptr);
    ~HotkeyRecording() override;

    bool isActive() const { return m_active; }
    std::optional<KeyCombo::Problem> problem() const { return m_problem; }

    void start();
    void handle(const HotkeyKeystroke &keystroke);
    void stop();

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setProblem(std::optional<KeyCombo::Problem> problem);

    GlobalHotkey &m_hotkey;
    bool m_active = false;
    std::optional<KeyCombo::Problem> m_problem;
};

// The settings row of the global shortcut: the recorder button, a remove
// button while one is stored, and why it is refused or not active.
class HotkeyRows final : public QWidget
{
    Q_OBJECT

public:
    // `hotkey` none: this desktop offers no global shortcut, and the row says how to bind one.
    HotkeyRows(UserDefaults &defaults, GlobalHotkey *hotkey, QWidget *parent = nullptr);

    QPushButton *recordButton() const { return m_button; }
    IconButton *removeButton() const { return m_remove; }
    SettingsNote *note() const { return m_note; }
    HotkeyRecording *recording() const { return m_recording; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    UserDefaults &m_defaults;
    GlobalHotkey *m_hotkey;
    HotkeyRecording *m_recording = nullptr;
    QPushButton *m_button = nullptr;
    IconButton *m_remove = nullptr;
    SettingsNote *m_note = nullptr;
    QPointer<QWidget> m_window; // the window whose losing the focus ends a recording
};

} // namespace Orlicat
