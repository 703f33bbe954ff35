// The first-run guide in the popover: its first page with the installed icon
// and with the gauge, a middle page and the last page's offer.

#include "Gallery.h"

#include "UI/Popover/OnboardingView.h"

using namespace Orlicat;

namespace {

QWidget *page(int index, bool showsAppIcon = false)
{
    auto *view = new OnboardingView([](std::function<void(bool)>) {}, [] {}, showsAppIcon);
    view->setPage(index);
    return view;
}

const Gallery::Area onboardingArea{QStringLiteral("onboarding"), QStringLiteral("First-run guide"), {
    {QStringLiteral("welcome-icon"), QStringLiteral("Welcome, the installed application icon"), [] { return page(0, true); }},
    {QStringLiteral("welcome"), QStringLiteral("Welcome, no installed icon: the gauge"), [] { return page(0); }},
    {QStringLiteral("processor"), QStringLiteral("Processor, with Back"), [] { return page(2); }},
    {QStringLiteral("tray"), QStringLiteral("The last page: Not now and Enable notifications"), [] { return page(5); }},
}};

} // namespace
