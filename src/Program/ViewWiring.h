#pragma once

#include "UI/Preferences/PreferencesForm.h"
#include "UI/ShellTray.h"
#include "UI/Window/MainWindowController.h"
#include "UI/Window/WindowPages.h"

namespace Orlicat {

class Application;

// What each view is handed of the running program: the views see these
// narrow sets, never the program that owns the parts.

// What the main window, its shell and its controller read.
MainWindowController::Sources windowSources(Application &app);
// The program's page for each section, each bound to what it reads; the
// sections without one show the placeholder.
WindowPages standardWindowPages(Application &app, const PreferencesContext &preferences);
// The settings form's settings, clock, stores and monitors, and the desktop's services.
PreferencesContext preferencesContext(Application &app);
// What the tray item, its menu and the popover read and ask of the program.
TrayContext trayContext(Application &app);

} // namespace Orlicat
