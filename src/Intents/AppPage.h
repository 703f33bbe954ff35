#pragma once

#include "Intents/WindowSection.h"

#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

// A page of the main window that `orlicat open <page>` shows.
enum class AppPage {
    overview, network, cpu, memory, disk, gpu, battery, thermal, events, summary,
    processes, computer, devices, settings
};

// All pages in the order they are offered.
QList<AppPage> allPages();
QString rawValue(AppPage page);
// Exactly one of the raw values, case-sensitive; anything else gives none.
std::optional<AppPage> appPage(QStringView raw);
// The window's section the page shows, the same one its link or menu item shows.
WindowSection section(AppPage page);

} // namespace Orlicat
