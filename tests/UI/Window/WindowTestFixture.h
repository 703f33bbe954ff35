#pragma once

#include "App/AppDelegateTestFixture.h"
#include "Monitors/System/DeviceMonitor.h"
#include "Program/ViewWiring.h"
#include "Readings/MachineInfo.h"
#include "UI/Window/MainWindowController.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "fakes/Devices/FakeDeviceReaders.h"
#include "support/TestSupport.h"

#include <QUrl>

namespace Orlicat::WindowTest {

// A launched delegate on fakes whose main window is the real controller with
// the given pages, on a screen of a chosen size, for a sample user.
struct Stage
{
    // `makePages`, when given, makes the pages over the launched program instead.
    explicit Stage(WindowPages pages = {}, QRect screen = QRect(0, 0, 1920, 1080),
                   std::function<WindowPages(Application &)> makePages = {})
        : available(screen)
    {
        machine.chassisType = 10;
        machine.userFullName = QStringLiteral("Ana Beatriz Souza");
        machine.userShortName = QStringLiteral("ana");
        machine.computerName = QStringLiteral("ana-laptop");
        delegate = fixture.make([this, pages, makePages](Application::Platform &p) {
            p.makeMainWindow = [this, pages, makePages](Application &d) {
                MainWindowController::Hooks hooks;
                hooks.availableGeometry = [this] { return available; };
                hooks.machine = &machine;
                hooks.openURL = [this](const QUrl &url) { opened.append(url); };
                hooks.quit = [this] { ++quits; };
                hooks.about = [this](QWidget *) { ++abouts; };
                auto made = std::make_unique<MainWindowController>(windowSources(d), makePages ? makePages(d) : pages, hooks,
                                                                   std::make_unique<DeviceMonitor>(devices));
                controller = made.get();
                return made;
            };
        });
        delegate->applicationDidFinishLaunching();
        // The system monitors' first samples, read on their queues, are in.
        TestSupport::spinUntil([this] {
            return !delegate->monitors().cpu->isSampling() && !delegate->monitors().memory->isSampling()
                && !delegate->monitors().gpu->isSampling() && !delegate->monitors().battery->isSampling();
        });
    }

    ShellTest::DelegateFixture fixture;
    std::optional<QRect> available;
    MachineInfo machine;
    std::shared_ptr<FakeDeviceReaders> devices = std::make_shared<FakeDeviceReaders>();
    QList<QUrl> opened;
    int quits = 0;
    int abouts = 0;
    MainWindowController *controller = nullptr;
    std::unique_ptr<Application> delegate;
};

} // namespace Orlicat::WindowTest
