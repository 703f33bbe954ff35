#pragma once

// The settings, clock and silence centre the popover's gallery views draw with.

#include "Alerts/SilenceCenter.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/SimpleDashboard.h"
#include "fakes/FakeClock.h"

#include <QObject>
#include <QTemporaryDir>

namespace Orlicat::Gallery {

// The settings, clock and silence centre one view draws with; it lives as long as the view.
class Stage final : public QObject
{
public:
    explicit Stage(QObject *owner)
        : QObject(owner)
        , defaults(dir.filePath(QStringLiteral("settings.json")), clock)
        , center(defaults, clock.now())
    {
        SettingsDefault::registerDefaults(defaults);
    }

    void mute() { SilenceControls{&defaults, &center, &clock}.mute(); }
    void quietHours()
    {
        defaults.setValue(SettingsKey::quietHoursEnabled, true);
        defaults.setValue(SettingsKey::quietHoursStart, 0.0);
        defaults.setValue(SettingsKey::quietHoursEnd, 1439.0);
        center.refresh(clock.now());
    }

    PopoverSources sources()
    {
        PopoverSources s;
        s.silence = {&defaults, &center, &clock};
        s.defaults = &defaults;
        s.clock = &clock;
        s.processActions = ProcessActions::Environment::system(nullptr);
        return s;
    }

    QTemporaryDir dir;
    FakeClock clock{QDateTime(QDate(2026, 5, 14), QTime(12, 34, 56), Qt::UTC)};
    UserDefaults defaults;
    SilenceCenter center;
};

} // namespace Orlicat::Gallery
