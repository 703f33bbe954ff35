/*
 * Lets the user pick, copy, rename and delete alert profiles, with the store deciding what is
 * shown. The picker and the buttons write to ProfileStore, directly or after a dialog's answer,
 * and leave the widgets alone. The bindings on the active id and on the profile list then call
 * refresh, which reads the store again and updates picker and buttons. Changes made elsewhere
 * arrive by the same path.
 */
#include "UI/Preferences/ProfileControls.h"

#include "Settings/ProfileStore.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Preferences/SettingBinding.h"
#include "UI/Theme/Dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Orlicat {

namespace ProfileActions {

namespace {

// Spaces and tabs only: a name never holds other white space worth keeping apart.
QString trimmedName(const QString &text)
{
    // Two indexes close in from both ends: " \tNight " has 8 characters, begin stops at 2 and end
    // at 7, giving "Night". In an all-blank text begin reaches end and the result is empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString proposedCopyName(const std::optional<AlertProfile> &active)
{
    // The suffix is added without looking at the name: "Night 2" is offered as "Night 2 2".
    return active ? active->name + QStringLiteral(" 2") : QString();
}

bool canEdit(const std::optional<AlertProfile> &active)
{
    return active && !active->isBuiltIn;
}

void askName(const QString &title, const QString &initial, QObject *context, std::function<void(const QString &)> named)
{
    TextRequest request;
    request.title = title;
    request.label = title;
    request.text = initial;
    DialogPresenter::current().askText(request, context, [named = std::move(named)](std::optional<QString> answer) {
        if (!answer)
            return;
        // An accepted answer is trimmed first, so one of blanks only counts as empty and is
        // dropped like a cancelled dialog.
        const QString name = trimmedName(*answer);
        if (!name.isEmpty() && named)
            named(name);
    });
}

// The names are kept in the settings: an answer counts while they live.
void duplicate(UserDefaults &defaults)
{
    const std::optional<AlertProfile> active = ProfileStore::active(defaults);
    // Without an active profile the dialog still opens, with an empty field. No id goes along, so
    // the copy is made from the store as it stands when the answer comes.
    askName(QCoreApplication::translate("ProfileControls", "New profile"), proposedCopyName(active), &defaults,
            [&defaults](const QString &name) { ProfileStore::duplicateActive(name, defaults); });
}

void rename(UserDefaults &defaults)
{
    const std::optional<AlertProfile> active = ProfileStore::active(defaults);
    if (!active)
        return;
    // The id is copied now, so the answer renames the profile asked about even if another became
    // active while the dialog was open.
    askName(QCoreApplication::translate("ProfileControls", "Rename profile"), active->name, &defaults,
            [&defaults, id = active->id](const QString &name) { ProfileStore::rename(id, name, defaults); });
}

void remove(UserDefaults &defaults)
{
    const std::optional<AlertProfile> active = ProfileStore::active(defaults);
    if (!active)
        return;
    //: %1 is the name of an alert profile
    const QString title = QCoreApplication::translate("ProfileControls", "Delete profile \u201c%1\u201d?").arg(active->name);
    // Deletes the profile asked about, by its id, whatever is active by then.
    Confirmation::ask({title, QCoreApplication::translate("ProfileControls", "The limits saved in this profile will be lost."),
                       QCoreApplication::translate("ProfileControls", "Delete")},
                      &defaults, [&defaults, id = active->id](bool confirmed) {
                          if (confirmed)
                              ProfileStore::deleteProfile(id, defaults);
                      });
}

} // namespace ProfileActions

ProfileControls::ProfileControls(UserDefaults &defaults, ProfileRulesEditor::Sources sources, QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_picker(new QComboBox)
    , m_duplicate(new FormActionButton(tr("Duplicate\u2026")))
    , m_rename(new FormActionButton(tr("Rename\u2026")))
    , m_delete(new FormActionButton(tr("Delete")))
    , m_rules(new ProfileRulesEditor(defaults, std::move(sources)))
{
    m_picker->setAccessibleName(tr("Profile"));
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    compactWidth(m_picker, 140);

    auto *actions = new QWidget;
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(12);
    for (FormActionButton *button : {m_duplicate, m_rename, m_delete})
        actionRow->addWidget(button);
    actionRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new PreferenceRow(tr("Profile"), m_picker));
    layout->addWidget(actions);
    layout->addWidget(m_rules);

    // activated fires for a user's choice only, so the index set in refresh does not write back to
    // the store.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        ProfileStore::activate(m_picker->itemData(index).toUuid(), m_defaults);
    });
    connect(m_duplicate, &FormActionButton::clicked, this, [this] { ProfileActions::duplicate(m_defaults); });
    connect(m_rename, &FormActionButton::clicked, this, [this] { ProfileActions::rename(m_defaults); });
    connect(m_delete, &FormActionButton::clicked, this, [this] { ProfileActions::remove(m_defaults); });
    // These two bindings are the only callers of refresh. The profile list needs its own, since a
    // rename changes a name but not the active id.
    SettingBinding::follow(defaults, SettingsKey::activeProfileID, this, [this] { refresh(); });
    SettingBinding::follow(defaults, SettingsKey::alertProfiles, this, [this] { refresh(); });
}

void ProfileControls::refresh()
{
    const QList<AlertProfile> profiles = ProfileStore::profiles(m_defaults);
    const QUuid active = ProfileStore::activeID(m_defaults);
    const QSignalBlocker quiet(m_picker);
    // The entries are rebuilt only if an id, a name or the order differs; a mere switch of the
    // active profile just moves the index.
    bool same = m_picker->count() == profiles.size();
    for (int i = 0; same && i < profiles.size(); ++i)
        same = m_picker->itemData(i).toUuid() == profiles[i].id && m_picker->itemText(i) == profiles[i].name;
    if (!same) {
        m_picker->clear();
        for (const AlertProfile &profile : profiles)
            m_picker->addItem(profile.name, profile.id);
    }
    // findData gives -1 for an id that is not listed, which leaves the picker without a selection.
    m_picker->setCurrentIndex(m_picker->findData(active));
    const bool editable = ProfileActions::canEdit(ProfileStore::active(m_defaults));
    m_rename->setEnabled(editable);
    m_delete->setEnabled(editable);
}

} // namespace Orlicat
