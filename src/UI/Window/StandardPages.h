#pragma once

#include "UI/Window/WindowPages.h"

namespace Orlicat {

struct PreferencesContext;

// The program's page for each section: one line per page below; the
// sections without a line show the placeholder.
WindowPages standardWindowPages(const PreferencesContext &preferences);

} // namespace Orlicat
