/*
 * Turns the stored profiles into checkable menu actions, a snapshot that later profile changes do
 * not update.
 */
#include "UI/Preferences/ProfileMenuItems.h"

#include "Settings/ProfileStore.h"
#include "Settings/UserDefaults.h"

#include <QActionGroup>
#include <QMenu>

namespace Orlicat::ProfileMenuItems {

void addEntries(QMenu *menu, UserDefaults &defaults)
{
    // The group makes the checks exclusive and is deleted with the menu.
    auto *group = new QActionGroup(menu);
    const QUuid active = ProfileStore::activeID(defaults);
    for (const AlertProfile &profile : ProfileStore::profiles(defaults)) {
        // "&" would mark a shortcut key, so "R&D" is passed as "R&&D".
        QAction *action = menu->addAction(QString(profile.name).replace(u'&', QStringLiteral("&&")));
        action->setCheckable(true);
        action->setChecked(profile.id == active);
        group->addAction(action);
        const QUuid id = profile.id;
        QObject::connect(action, &QAction::triggered, menu, [&defaults, id] { ProfileStore::activate(id, defaults); });
    }
}

} // namespace Orlicat::ProfileMenuItems
