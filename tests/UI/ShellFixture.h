#pragma once

#include "App/AppDelegateTestFixture.h"
#include "Program/ViewWiring.h"
#include "Settings/SettingsKey.h"
#include "UI/ContextMenu.h"
#include "UI/Popover/PopoverHost.h"
#include "UI/Popover/PopoverWindow.h"
#include "UI/ShellTray.h"
#include "UI/TrayItem/TrayStatusItem.h"

namespace Orlicat::ShellTest {

// The tray as main.cpp wires it, behind a delegate on fakes, launched; each
// quit is counted instead of ending the test.
struct Shell
{
    // `adjust` changes the platform further (engines, fakes) before the delegate is made.
    // Someone who has been through the first-run guide, unless `firstLaunch`.
    explicit Shell(const std::function<void(Application::Platform &)> &adjust = {}, bool firstLaunch = false)
    {
        delegate = fixture.make([this, &adjust](Application::Platform &p) {
            p.makeStatusItem = [this](Application &d) { return tray.makeStatusItem(trayContext(d)); };
            p.makePopover = [this](Application &d) { return tray.makePopover(trayContext(d)); };
            if (adjust)
                adjust(p);
        });
        delegate->defaults().setValue(SettingsKey::hasCompletedOnboarding, !firstLaunch);
        delegate->applicationDidFinishLaunching();
    }

    TrayStatusItem &item() const { return *tray.statusItem(); }
    PopoverHost &popover() const { return *tray.popover(); }
    ContextMenu &menu() const { return *tray.contextMenu(); }

    DelegateFixture fixture;
    int quits = 0;
    ShellTray tray{[this] { ++quits; }};
    std::unique_ptr<Application> delegate;
};

} // namespace Orlicat::ShellTest
