/*
 * Lets the user pick the script run on critical alerts and shows notes on the choice and on the
 * script folder. A pick is only written to the settings; apply() rebuilds the picker from the
 * stored name and the last listing. That listing is read again at each show event, if a lister was
 * given.
 */
#include "UI/Preferences/AlertShortcutRows.h"

#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Preferences/SettingBinding.h"
#include "UI/Preferences/SettingRows.h"

#include <QComboBox>
#include <QDir>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Orlicat {

AlertShortcutRows::AlertShortcutRows(UserDefaults &defaults, Lister lister, QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_lister(std::move(lister))
    , m_picker(makeChoice({}, tr("Run a script on critical alerts")))
    , m_note(new NoteText)
    , m_folderNote(new NoteText)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new PreferenceRow(tr("Run a script on critical alerts"), m_picker));
    compactWidth(m_picker, 160);
    layout->addWidget(m_note);
    layout->addWidget(m_folderNote);
    m_folderNote->hide(); // until the folder was read
    m_choice.isMissing = true; // differs from any first choice, so the first apply shows
    SettingBinding::follow(defaults, SettingsKey::alertShortcutName, this, [this] { apply(); });
    // The activated signal comes from user picks only, so setting the index in apply() does not
    // write the setting back.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_defaults.setValue(SettingsKey::alertShortcutName, m_picker->itemData(index).toString());
    });
}

void AlertShortcutRows::setListing(const AlertScriptRunner::Listing &listing)
{
    // Stored before apply(), which builds the choice from it.
    m_installed = listing.installed();
    m_folderNote->setText(AlertScriptChoice::folderNote(listing, QDir::homePath()));
    m_folderNote->show();
    apply();
}

void AlertShortcutRows::apply()
{
    const QString name = SettingBinding::readText(m_defaults, SettingsKey::alertShortcutName, QString());
    const AlertScriptChoice choice = AlertScriptChoice::make(name, m_installed);
    // An unchanged choice leaves the picker's entries and selection alone.
    if (choice == m_choice)
        return;
    m_choice = choice;
    // Clearing and refilling moves the current index; the blocker keeps those steps from being
    // signalled.
    const QSignalBlocker quiet(m_picker);
    m_picker->clear();
    for (const ChoiceEntry &entry : choice.entries)
        m_picker->addItem(entry.label, entry.value);
    // findData returns -1 for a name not among the entries, which leaves nothing selected.
    m_picker->setCurrentIndex(m_picker->findData(name));
    m_note->setText(choice.note);
}

void AlertShortcutRows::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_lister)
        return;
    // The folder may sit on a slow disk: read it off the event loop.
    m_queue.async(
        this, [](const Lister &lister) { return lister(); },
        [this](const AlertScriptRunner::Listing &listing) { setListing(listing); }, m_lister);
}

} // namespace Orlicat
