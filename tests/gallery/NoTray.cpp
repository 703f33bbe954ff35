// The band at the top of the main window when no tray shows the icon: the
// advice for GNOME, for sway with waybar and the first-run guide below it, for
// sway without a bar and for weston, at the window's usual width and at its smallest.

#include "Gallery.h"

#include "UI/Popover/OnboardingView.h"
#include "UI/Window/NoTrayBanner.h"

#include <QVBoxLayout>

using namespace Orlicat;

namespace {

QWidget *banner(const NoTrayAdvice::Session &session, bool firstRun)
{
    auto *holder = new QWidget;
    auto *notice = new NoTrayNotice;
    notice->setParent(holder);
    notice->setAdvice(NoTrayAdvice::text(session));
    if (firstRun)
        notice->runGuide([](std::function<void()> finished) -> QWidget * {
            return new OnboardingView([](std::function<void(bool)>) {}, std::move(finished), false);
        });
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new NoTrayBanner(*notice, holder));
    layout->addStretch(1);
    return holder;
}

const Gallery::Area noTrayArea{QStringLiteral("no-tray"), QStringLiteral("Without a tray"), {
    {QStringLiteral("gnome"), QStringLiteral("The advice on GNOME, at the window's width"),
     [] { return banner({NoTrayAdvice::Desktop::gnome, true, {}}, false); }, 900, Gallery::Surface::window},
    {QStringLiteral("gnome-narrow"), QStringLiteral("The advice on GNOME, at the smallest window"),
     [] { return banner({NoTrayAdvice::Desktop::gnome, true, {}}, false); }, 600, Gallery::Surface::window},
    {QStringLiteral("sway-first-run"), QStringLiteral("The advice on sway with waybar and the first-run guide below it"),
     [] { return banner({NoTrayAdvice::Desktop::sway, true, {QStringLiteral("waybar")}}, true); }, 900,
     Gallery::Surface::window},
    {QStringLiteral("sway-no-bar"), QStringLiteral("The advice on sway without a bar"),
     [] { return banner({NoTrayAdvice::Desktop::sway, true, {}}, false); }, 900, Gallery::Surface::window},
    {QStringLiteral("weston"), QStringLiteral("The advice on a Wayland desktop without a tray (weston)"),
     [] { return banner({NoTrayAdvice::Desktop::other, true, {}}, false); }, 900, Gallery::Surface::window},
}};

} // namespace
