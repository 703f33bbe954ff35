// Desktop entries (.desktop files) of the installed applications.
#include "FuzzTarget.h"
#include "Platform/Proc/AppRegistry.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    const std::optional<DesktopEntry> entry = LinuxAppRegistry::parseDesktopEntry(QStringLiteral("org.example.App"), bytes(input));
    if (entry) {
        QHash<QString, DesktopEntry> entries;
        entries.insert(QStringLiteral("org.example.App"), *entry);
        // The unit name contains the id of the table's only entry, so the lookup works against an
        // entry parsed from this input and not against an empty table.
        LinuxAppRegistry::desktopIdOfUnit(QStringLiteral("app-gnome-org.example.App-1234.scope"), entries);
    }
}

const Registration registration{"desktop_entry", run};

} // namespace
} // namespace Orlicat::Fuzz
