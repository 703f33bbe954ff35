/*
 * Holds one shared access state that the first activation moves to allowed, telling listeners
 * once.
 */
#include "Monitors/Network/LocationPermission.h"

namespace Orlicat {

LocationPermission &LocationPermission::shared()
{
    static LocationPermission instance;
    return instance;
}

void LocationPermission::activate()
{
    if (m_activated)
        return;
    // Set before update, so a listener calling activate again returns at once.
    m_activated = true;
    update(LocationAccess::allowed);
}

void LocationPermission::update(LocationAccess access)
{
    if (access == m_access)
        return;
    // Stored first, so listeners read the new value.
    m_access = access;
    Q_EMIT accessChanged();
    if (onChange)
        onChange();
}

} // namespace Orlicat
