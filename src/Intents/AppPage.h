#pragma once

#include "Core/StoredEnum.h"
#include "Intents/WindowSection.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace Orlicat {

inline namespace AppPageMeta {
Q_NAMESPACE
// A page of the main window that `orlicat open <page>` shows, in the order
// they are offered.
enum class AppPage {
    overview, network, cpu, memory, disk, gpu, battery, thermal, events, summary,
    processes, computer, devices, settings
};
Q_ENUM_NS(AppPage)
} // namespace AppPageMeta

template <>
inline constexpr bool storedByName<AppPage> = true;

// All pages in the order they are offered.
QList<AppPage> allPages();
// Exactly one of the raw values, case-sensitive; anything else gives none.
std::optional<AppPage> appPage(QStringView raw);
// The window's section the page shows, the same one its link or menu item shows.
WindowSection section(AppPage page);

} // namespace Orlicat
