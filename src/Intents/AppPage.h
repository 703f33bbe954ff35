#pragma once

#include "Shared/WidgetRoute.h"

#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

// A page of the main window that `orlicat open <page>` shows.
enum class AppPage { overview, network, cpu, memory, disk, gpu, battery, thermal, events, summary };

// All pages in the order they are offered.
QList<AppPage> allPages();
QString rawValue(AppPage page);
// Exactly one of the ten raw values, case-sensitive; anything else gives none.
std::optional<AppPage> appPage(QStringView raw);
// The deep link the page opens, so that a page shows what its link shows.
WidgetRoute route(AppPage page);

} // namespace Orlicat
