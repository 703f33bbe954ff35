#pragma once

#include "UI/Preferences/GroupModels.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;

namespace Orlicat {

class NoteText;
class UserDefaults;

// The script run on critical alerts: a pop-up list of "None" and the user's
// scripts, and a note that turns into a warning when the chosen script is
// gone. The list is read anew, off the event loop, each time the rows show.
class AlertShortcutRows final : public QWidget
{
    Q_OBJECT

public:
    // Lists the installed scripts; none when they cannot be read. Runs on a worker thread.
    using Lister = std::function<std::optional<QStringList>()>;

    AlertShortcutRows(UserDefaults &defaults, Lister lister, QWidget *parent = nullptr);

    QComboBox *picker() const { return m_picker; }
    NoteText *note() const { return m_note; }
    const AlertScriptChoice &shown() const { return m_choice; }
    const std::optional<QStringList> &installed() const { return m_installed; }

    // Takes the list that a reading gave (on the event loop).
    void setInstalled(const std::optional<QStringList> &installed);

Q_SIGNALS:
    void installedChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void apply();

    UserDefaults &m_defaults;
    Lister m_lister;
    std::optional<QStringList> m_installed;
    AlertScriptChoice m_choice;
    QComboBox *m_picker;
    NoteText *m_note;
};

} // namespace Orlicat
