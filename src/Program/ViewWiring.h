#pragma once

#include "UI/Preferences/PreferencesForm.h"
#include "UI/ShellTray.h"
#include "UI/Window/MonitorSet.h"

namespace Orlicat {

class Application;

// What each view is handed of the running program: the views see these
// narrow sets, never the program that owns the parts.

// The monitors, stores and centres the main window and its pages read.
MonitorSet monitorSet(Application &app);
// The settings form's settings, clock, stores and monitors, and the desktop's services.
PreferencesContext preferencesContext(Application &app);
// What the tray item, its menu and the popover read and ask of the program.
TrayContext trayContext(Application &app);

} // namespace Orlicat
