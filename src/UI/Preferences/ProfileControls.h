#pragma once

#include "UI/Preferences/ProfileRulesEditor.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;

namespace Orlicat {

class FormActionButton;
class UserDefaults;

// The actions of the profile block. Each reads the active profile at the
// moment it runs and asks through the dialog presenter in force.
namespace ProfileActions {

// The name a copy of `active` is offered under: its name and " 2"; empty without one.
QString proposedCopyName(const std::optional<AlertProfile> &active);
// Whether the active profile can be renamed or deleted: a custom one.
bool canEdit(const std::optional<AlertProfile> &active);
// Asks for a name under `title`, offering `initial`; `named` gets the answer
// without spaces and tabs at either end, and never runs when the person
// cancelled or gave a blank name, or once `context` is gone.
void askName(const QString &title, const QString &initial, QObject *context, std::function<void(const QString &)> named);

// "Duplicate…": a new custom profile of the current settings under the name
// given, made active.
void duplicate(UserDefaults &defaults);
// "Rename…": the active custom profile under the name given.
void rename(UserDefaults &defaults);
// "Delete": removes the active custom profile once confirmed; Default becomes active.
void remove(UserDefaults &defaults);

} // namespace ProfileActions

// The "Alert profile" group's content: the active-profile picker, Duplicate,
// Rename and Delete, and the rules that switch profiles by themselves. It
// keeps no profile data: it shows the stored profiles whoever changed them.
class ProfileControls final : public QWidget
{
    Q_OBJECT

public:
    ProfileControls(UserDefaults &defaults, ProfileRulesEditor::Sources sources, QWidget *parent = nullptr);

    QComboBox *picker() const { return m_picker; }
    FormActionButton *duplicateButton() const { return m_duplicate; }
    FormActionButton *renameButton() const { return m_rename; }
    FormActionButton *deleteButton() const { return m_delete; }
    ProfileRulesEditor *rulesEditor() const { return m_rules; }

private:
    void refresh();

    UserDefaults &m_defaults;
    QComboBox *m_picker;
    FormActionButton *m_duplicate;
    FormActionButton *m_rename;
    FormActionButton *m_delete;
    ProfileRulesEditor *m_rules;
};

} // namespace Orlicat
