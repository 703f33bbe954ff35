#include "Intents/AppPage.h"

namespace Orlicat {

QList<AppPage> allPages()
{
    return {AppPage::overview,  AppPage::network,   AppPage::cpu,      AppPage::memory,  AppPage::disk,
            AppPage::gpu,       AppPage::battery,   AppPage::thermal,  AppPage::events,  AppPage::summary,
            AppPage::processes, AppPage::computer,  AppPage::devices,  AppPage::settings};
}

QString rawValue(AppPage page)
{
    switch (page) {
    case AppPage::overview: return QStringLiteral("overview");
    case AppPage::network: return QStringLiteral("network");
    case AppPage::cpu: return QStringLiteral("cpu");
    case AppPage::memory: return QStringLiteral("memory");
    case AppPage::disk: return QStringLiteral("disk");
    case AppPage::gpu: return QStringLiteral("gpu");
    case AppPage::battery: return QStringLiteral("battery");
    case AppPage::thermal: return QStringLiteral("thermal");
    case AppPage::events: return QStringLiteral("events");
    case AppPage::summary: return QStringLiteral("summary");
    case AppPage::processes: return QStringLiteral("processes");
    case AppPage::computer: return QStringLiteral("computer");
    case AppPage::devices: return QStringLiteral("devices");
    case AppPage::settings: return QStringLiteral("settings");
    }
    return {};
}

std::optional<AppPage> appPage(QStringView raw)
{
    for (const AppPage page : allPages()) {
        if (raw == rawValue(page))
            return page;
    }
    return std::nullopt;
}

WindowSection section(AppPage page)
{
    using Kind = WindowSection::Kind;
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
