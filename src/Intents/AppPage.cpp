/*
 * Turns page names into pages and pages into the window sections that show them. A raw name goes
 * through appPage first, and the page it gives goes to section, which is how the control service
 * opens a page for a caller.
 */
#include "Intents/AppPage.h"

namespace Orlicat {

QList<AppPage> allPages()
{
    return allCases<AppPage>();
}

std::optional<AppPage> appPage(QStringView raw)
{
    return fromRaw<AppPage>(raw);
}

WindowSection section(AppPage page)
{
    using Kind = WindowSection::Kind;
    // There is no default label, so a compiler that checks switches over enums can point out a
    // page added without a section. Some names differ on purpose of the mapping: computer leads to
    // Kind::machine, settings to Kind::preferences.
    switch (page) {
    case AppPage::overview: return WindowSection::of(Kind::overview);
    case AppPage::network: return WindowSection::ofPillar(Pillar::network);
    case AppPage::cpu: return WindowSection::ofPillar(Pillar::cpu);
    case AppPage::memory: return WindowSection::ofPillar(Pillar::memory);
    case AppPage::disk: return WindowSection::ofPillar(Pillar::disk);
    case AppPage::gpu: return WindowSection::ofPillar(Pillar::gpu);
    case AppPage::battery: return WindowSection::ofPillar(Pillar::battery);
    case AppPage::thermal: return WindowSection::ofPillar(Pillar::thermal);
    case AppPage::events: return WindowSection::of(Kind::events);
    case AppPage::summary: return WindowSection::of(Kind::summary);
    case AppPage::processes: return WindowSection::of(Kind::processes);
    case AppPage::computer: return WindowSection::of(Kind::machine);
    case AppPage::devices: return WindowSection::of(Kind::devices);
    case AppPage::settings: return WindowSection::of(Kind::preferences);
    }
    return WindowSection::of(Kind::overview);
}

} // namespace Orlicat
