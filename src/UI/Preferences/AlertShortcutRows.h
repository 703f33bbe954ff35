#pragma once

#include "Core/AbandonableQueue.h"
#include "Core/OwnedWork.h"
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
// gone; under it, where the scripts folder is and what of it is refused. The
// list is read anew, off the event loop, each time the rows show.
class AlertShortcutRows final : public QWidget
{
    Q_OBJECT

public:
    // Reads the scripts folder, on the rows' queue: a call that owns what it reads with.
    using Lister = QueueWork::OwnedCall<AlertScriptRunner::Listing()>;

    AlertShortcutRows(UserDefaults &defaults, Lister lister, QWidget *parent = nullptr);

    QComboBox *picker() const { return m_picker; }
    NoteText *note() const { return m_note; }
    NoteText *folderNote() const { return m_folderNote; }
    const AlertScriptChoice &shown() const { return m_choice; }
    const std::optional<QStringList> &installed() const { return m_installed; }

    // Takes what a reading gave (on the event loop).
    void setListing(const AlertScriptRunner::Listing &listing);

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
    NoteText *m_folderNote;
    // A folder that stops answering holds its read: the rows going away leave it behind.
    AbandonableQueue m_queue{QStringLiteral("me.orlicat.scripts")};
};

} // namespace Orlicat
