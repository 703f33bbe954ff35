#pragma once

#include <QObject>

#include <functional>

namespace Orlicat {

// Whether the program may learn the Wi-Fi network's name.
enum class LocationAccess { notDetermined, allowed, denied, restricted };

// The process-wide holder of the permission to read the Wi-Fi network name.
// Linux asks no permission for it: once activated, access is allowed.
class LocationPermission final : public QObject
{
    Q_OBJECT

public:
    static LocationPermission &shared();

    LocationAccess access() const { return m_access; }
    bool isActivated() const { return m_activated; }

    // Reads the current authorisation, once.
    void activate();

    // Called on the main thread after `access` changed.
    std::function<void()> onChange;

Q_SIGNALS:
    void accessChanged();

private:
    void update(LocationAccess access);

    LocationAccess m_access = LocationAccess::notDetermined;
    bool m_activated = false;
};

} // namespace Orlicat
