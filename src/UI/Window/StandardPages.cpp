#include "UI/Window/StandardPages.h"

#include "UI/Preferences/PreferencesPage.h"

namespace Orlicat {

WindowPages standardWindowPages(const PreferencesContext &preferences)
{
    using Kind = WindowSection::Kind;
    WindowPages pages;
    pages.set(Kind::preferences, [preferences](const PageContext &) { return new PreferencesPage(preferences); });
    return pages;
}

} // namespace Orlicat
