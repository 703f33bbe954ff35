/*
 * Records the global shortcut from the keyboard and shows it in the preferences. While a recording
 * is active, an event filter on the whole application takes each key press, turns it into a
 * cancel, clear or combination, and passes that on to the GlobalHotkey, whose own shortcut is
 * withdrawn meanwhile. The recording announces its changes with a signal, and the rows redraw
 * everything from the stored setting, the recording's state and the hotkey's state. Starting and
 * ending must stay paired: the filter, the recording flag and sync() are set together and undone
 * together.
 */
#include "UI/Preferences/HotkeyRecorder.h"

#include "App/GlobalHotkey.h"
#include "Settings/SettingsKey.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Preferences/SettingBinding.h"
#include "UI/Preferences/SettingsNotes.h"
#include "Kit/ButtonStyles.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orlicat {

std::optional<HotkeyKeystroke> HotkeyKeystroke::from(int key, Qt::KeyboardModifiers modifiers)
{
    // No value means the press is ignored and the recording goes on waiting for another key.
    if (!KeyCombo::isUsableKey(key))
        return std::nullopt;
    // Modifiers outside the mask are dropped before the tests below, so they can neither turn a
    // plain Escape into a combination nor end up in the stored one.
    const Qt::KeyboardModifiers mask = modifiers & KeyCombo::modifierMask;
    // Escape, Delete and Backspace are commands only when pressed alone. With a modifier from the
    // mask, such as Ctrl+Escape would be if Ctrl is in it, they are recorded like other keys.
    if (!mask && key == Qt::Key_Escape)
        return HotkeyKeystroke{Kind::cancel, {}};
    if (!mask && (key == Qt::Key_Delete || key == Qt::Key_Backspace))
        return HotkeyKeystroke{Kind::clear, {}};
    return HotkeyKeystroke{Kind::combo, KeyCombo(key, mask)};
}

QString hotkeyLabel(const KeyCombo &combo)
{
    QString text = QKeySequence(QKeyCombination(combo.modifiers, Qt::Key(combo.key)))
                       .toString(QKeySequence::NativeText);
    // Qt calls the logo key Meta; Linux desktops call it Super.
    text.replace(QLatin1String("Meta+"), QLatin1String("Super+"));
    // A key Qt has no text for is shown by its number, so the button is never blank.
    return text.isEmpty() ? QStringLiteral("#%1").arg(combo.key) : text;
}

HotkeyRecording::HotkeyRecording(GlobalHotkey &hotkey, QObject *parent) : QObject(parent), m_hotkey(hotkey) {}

// Undoes an active recording as stop() does, but without the changed() signal, as listeners should
// not call back into an object being destroyed. The hotkey is held by reference, so it must
// outlive the recording.
HotkeyRecording::~HotkeyRecording()
{
    if (m_active) {
        qApp->removeEventFilter(this);
        m_hotkey.setRecording(false);
        m_hotkey.sync();
    }
}

void HotkeyRecording::start()
{
    if (m_active)
        return;
    m_active = true;
    // A complaint left from an earlier attempt must not show beside a new recording.
    m_problem.reset();
    // Withdrawn so that pressing the current shortcut reaches the recording.
    m_hotkey.setRecording(true);
    // The flag is set before sync(), which acts on it; stop() and the destructor keep the same
    // order to bring the shortcut back.
    m_hotkey.sync();
    qApp->installEventFilter(this);
    Q_EMIT changed();
}

void HotkeyRecording::handle(const HotkeyKeystroke &keystroke)
{
    switch (keystroke.kind) {
    case HotkeyKeystroke::Kind::cancel:
        stop();
        break;
    case HotkeyKeystroke::Kind::clear:
        // The recording ends before the shortcut is removed, so clear() runs with the recording
        // flag already off.
        stop();
        m_hotkey.clear();
        break;
    case HotkeyKeystroke::Kind::combo: {
        // A refused combination leaves the recording active with its problem shown, so the user
        // can try another at once. Only an accepted one ends it.
        const auto problem = m_hotkey.record(keystroke.combo);
        if (problem)
            setProblem(problem);
        else
            stop();
        break;
    }
    }
}

void HotkeyRecording::stop()
{
    // Does nothing when idle, so the window, hide and button handlers can call it without sending
    // a needless changed().
    if (!m_active)
        return;
    qApp->removeEventFilter(this);
    m_active = false;
    m_problem.reset();
    m_hotkey.setRecording(false);
    m_hotkey.sync();
    Q_EMIT changed();
}

void HotkeyRecording::setProblem(std::optional<KeyCombo::Problem> problem)
{
    // Repeating the same refused combination sends no signal, as nothing shown would change.
    if (problem == m_problem)
        return;
    m_problem = problem;
    Q_EMIT changed();
}

bool HotkeyRecording::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed so that no menu or window shortcut acts on the keys being recorded.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        // Taken where it first arrives, so that it goes nowhere else.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Repeats from a key held down are swallowed but not handled, so holding one combination
        // records it once.
        if (!key->isAutoRepeat()) {
            if (const auto keystroke = HotkeyKeystroke::from(key->key(), key->modifiers()))
                handle(*keystroke);
        }
        return true;
    }
    // Swallowed like the presses, so that no widget gets a release without its press.
    case QEvent::KeyRelease:
        return true;
    // Leaving the application ends the recording, but the event passes on because others may need
    // it.
    case QEvent::ApplicationDeactivate:
        stop();
        return false;
    // Mouse events and the rest go through, which lets a click on the button end the recording.
    default:
        return false;
    }
}

// An unavailable hotkey is treated like none: `m_hotkey` is null, the controls are not made and
// only the note is shown. Code that uses the button or the recording must check for that.
HotkeyRows::HotkeyRows(UserDefaults &defaults, GlobalHotkey *hotkey, QWidget *parent)
    : QWidget(parent), m_defaults(defaults), m_hotkey(hotkey && hotkey->isAvailable() ? hotkey : nullptr)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_note = new SettingsNote;
    if (m_hotkey) {
        m_recording = new HotkeyRecording(*m_hotkey, this);
        m_button = new QPushButton;
        m_button->setMinimumWidth(96);
        m_button->setToolTip(tr("Click, then press the shortcut. Esc cancels and Delete removes it."));
        m_button->setAccessibleName(tr("Open Orlicat with a keyboard shortcut"));
        m_remove = new IconButton;
        m_remove->setText(QStringLiteral("✕"));
        m_remove->setToolTip(tr("Remove shortcut"));
        m_remove->setAccessibleName(tr("Remove shortcut"));
        auto *row = new PreferenceRow(tr("Open Orlicat with a keyboard shortcut"), m_button);
        row->addControl(m_remove);
        layout->addWidget(row);
        connect(m_button, &QPushButton::clicked, this, [this] {
            if (m_recording->isActive())
                m_recording->stop();
            else
                m_recording->start();
        });
        // Stops first, so the shortcut is not removed in the middle of a recording.
        connect(m_remove, &IconButton::clicked, this, [this] {
            m_recording->stop();
            m_hotkey->clear();
        });
        connect(m_recording, &HotkeyRecording::changed, this, &HotkeyRows::refresh);
        connect(m_hotkey, &GlobalHotkey::inactiveReasonChanged, this, &HotkeyRows::refresh);
        // Key and modifiers are separate settings, so both are followed; a change made elsewhere
        // in either one updates the label.
        SettingBinding::follow(m_defaults, SettingsKey::popoverHotkeyKeyCode, this, [this] { refresh(); });
        SettingBinding::follow(m_defaults, SettingsKey::popoverHotkeyModifiers, this, [this] { refresh(); });
    }
    layout->addWidget(m_note);
    refresh();
}

bool HotkeyRows::eventFilter(QObject *watched, QEvent *event)
{
    // Another window taking the focus from ours ends the recording, as the popover closing does.
    if (watched == m_window && event->type() == QEvent::WindowDeactivate && m_recording && m_recording->isActive())
        m_recording->stop();
    return QWidget::eventFilter(watched, event);
}

void HotkeyRows::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Nothing to do without a recording or when this window is already watched. Otherwise the rows
    // have moved to another window and the filter moves with them.
    if (!m_recording || window() == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window();
    m_window->installEventFilter(this);
}

void HotkeyRows::hideEvent(QHideEvent *event)
{
    // Rows that are hidden must not go on swallowing the application's keys.
    if (m_recording)
        m_recording->stop();
    QWidget::hideEvent(event);
}

void HotkeyRows::refresh()
{
    // Has to return here, since the button and the recording below exist only with a usable
    // hotkey.
    if (!m_hotkey) {
        m_note->setText(KeyCombo::unavailableNote());
        return;
    }
    const std::optional<KeyCombo> stored = KeyCombo::stored(m_defaults);
    QString label;
    if (m_recording->isActive())
        label = tr("Type shortcut…");
    else if (stored)
        label = hotkeyLabel(*stored);
    else
        label = tr("None");
    m_button->setText(label);
    m_button->setAccessibleDescription(label);
    m_remove->setVisible(stored.has_value());
    QString note;
    // The problem with the keys just pressed comes before the reason why the stored shortcut is
    // inactive; with neither, the note is hidden and takes no room.
    if (const auto problem = m_recording->problem())
        note = KeyCombo::message(*problem);
    else if (const auto reason = m_hotkey->inactiveReason())
        note = KeyCombo::inactiveNote(*reason);
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

} // namespace Orlicat
