#include "UI/Window/StandardPages.h"

#include "UI/Preferences/PreferencesPage.h"
#include "UI/Window/EventsPage.h"

namespace Orlicat {

WindowPages standardWindowPages(const PreferencesContext &preferences)
{
    using Kind = WindowSection::Kind;
    WindowPages pages;
    pages.set(Kind::preferences, [preferences](const PageContext &) { return new PreferencesPage(preferences); });
    pages.set(Kind::events, [](const PageContext &context) { return EventsPage::make(context); });
    return pages;
}

} // namespace Orlicat
