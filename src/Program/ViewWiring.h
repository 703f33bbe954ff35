#pragma once

#include "UI/Preferences/PreferencesForm.h"
#include "UI/ShellTray.h"
#include "UI/Window/MonitorSet.h"

namespace Orlicat {

class AppDelegate;

// What each view is handed of the running program: the views see these
// narrow sets, never the program that owns the parts.

// The monitors, stores and centres the main window and its pages read.
MonitorSet monitorSet(AppDelegate &app);
// The settings form's settings, clock, stores and monitors, and the desktop's services.
PreferencesContext preferencesContext(AppDelegate &app);
// What the tray item, its menu and the popover read and ask of the program.
TrayContext trayContext(AppDelegate &app);

} // namespace Orlicat
