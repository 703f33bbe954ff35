#pragma once

// A real settings store in the test's temporary HOME, registered like a fresh
// installation, with a silence centre and a fixed clock: what a settings form
// reads in the running program.

#include "Alerts/SilenceCenter.h"
#include "fakes/FakeClock.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "UI/Preferences/PreferencesForm.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace Orlicat {

struct PreferencesFixture
{
    QTemporaryDir folder{QDir::home().filePath(QStringLiteral("prefs-XXXXXX"))};
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(21, 30), Qt::UTC)};
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<SilenceCenter> silence;

    PreferencesFixture()
    {
        defaults = std::make_unique<UserDefaults>(settingsPath(), clock);
        SettingsDefault::registerDefaults(*defaults);
        silence = std::make_unique<SilenceCenter>(*defaults, clock.now());
    }

    QString settingsPath() const { return QDir(folder.path()).filePath(QStringLiteral("settings.json")); }

    PreferencesContext context() const
    {
        PreferencesContext context;
        context.defaults = defaults.get();
        context.clock = &clock;
        context.silenceCenter = silence.get();
        return context;
    }
};

} // namespace Orlicat
