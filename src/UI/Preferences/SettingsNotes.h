#pragma once

#include "Alerts/NotificationPolicy.h"
#include "Readings/SleepUnmountResult.h"
#include "Platform/Notifications/NotificationPermission.h"

#include <QLocale>
#include <QString>
#include <QWidget>

#include <optional>

class QBoxLayout;

namespace Orlicat {

class FormActionButton;
class NoteText;
class SilenceCenter;

// A note under a setting: what it does, or what stands in its way and where
// to change that; some offer a button that asks for what is missing. An
// empty text means no note at all.
struct NoteModel
{
    QString text;
    std::optional<QString> action;

    bool operator==(const NoteModel &) const = default;
};

// The notes' texts, worked out from the state they are given.
namespace SettingsNotes {
QString menuBarVisibility();
// Power Saver rules measuring to every 5 s at most.
QString lowPower(bool isOn, double chosenInterval);
QString focusFilter(const std::optional<Silence> &silence);
QString wifiName();
QString unresponsiveApps(bool enabled, bool isTrusted);
NoteModel notificationPermission(const std::optional<NotificationAuthorization> &status);
QString sleepUnmount(const std::optional<SleepUnmountResult> &result, const QLocale &locale = QLocale());
} // namespace SettingsNotes

// Shows a note and its button, if it has one: the button under the text
// (`Arrangement::stacked`) or after it on the same line (`inline_`). Hidden
// while the text is empty; touches its widgets only when the note changed.
class SettingsNote final : public QWidget
{
    Q_OBJECT

public:
    enum class Arrangement { stacked, inline_ };

    explicit SettingsNote(Arrangement arrangement = Arrangement::stacked, QWidget *parent = nullptr);

    void setNote(const NoteModel &note);
    void setText(const QString &text) { setNote({text, std::nullopt}); }
    const NoteModel &note() const { return m_note; }
    NoteText *textLabel() const { return m_text; }
    FormActionButton *actionButton() const { return m_button; }

    // The note that follows the silence centre: the advice about Do Not
    // Disturb, or that Do Not Disturb is muting Orlicat now.
    static SettingsNote *focusFilter(SilenceCenter &center, QWidget *parent = nullptr);

Q_SIGNALS:
    void actionTriggered();

private:
    NoteModel m_note;
    bool m_applied = false;
    NoteText *m_text;
    FormActionButton *m_button;
};

} // namespace Orlicat
