#include "Intents/AppPage.h"

namespace Orlicat {

QList<AppPage> allPages()
{
    return {AppPage::overview, AppPage::network, AppPage::cpu,     AppPage::memory, AppPage::disk,
            AppPage::gpu,      AppPage::battery, AppPage::thermal, AppPage::events, AppPage::summary};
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

WidgetRoute route(AppPage page)
{
    switch (page) {
    case AppPage::overview: return WidgetRoute::overview();
    case AppPage::events: return WidgetRoute::events();
    case AppPage::summary: return WidgetRoute::summary();
    default: return WidgetRoute::pillarRoute(rawValue(page));
    }
}

} // namespace Orlicat
