// One beat, one reading: the tray, the window's overview, its "Updated …"
// age and the devices page draw the figures the beat published, as the
// program wires them, whenever each redraws.

#include "ShellFixture.h"

#include "Monitors/System/DisplayMonitor.h"
#include "Readings/MachineInfo.h"
#include "UI/Popover/PopoverHeader.h"
#include "UI/Window/Computer/DevicesPage.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/OverviewPage.h"
#include "UI/Window/WindowSidebar.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Orlicat;
using namespace Orlicat::ShellTest;

// A monitor that moves on between two beats (a pass landing between two
// views' reads) changes neither view: each redraw, for whatever cause, shows
// the published beat's processor figure, and the next beat moves both at once.
TEST(OneReading, TheTrayAndTheOverviewDrawThePublishedBeat)
{
    const TestSupport::ScopedLanguage english(QLocale(QLocale::English, QLocale::UnitedStates));
    Shell shell([](Application::Platform &p) {
        p.defaults->setValue(SettingsKey::refreshInterval, 5.0); // no beat but the test's own
    });
    Application &app = *shell.delegate;
    ASSERT_TRUE(shell.fixture.sampled(app));
    ASSERT_TRUE(TestSupport::drainEvents()); // the launch's own application of the settings
    const std::unique_ptr<QWidget> window(standardWindowPages(app, preferencesContext(app))
                                              .make({nullptr, WindowSection::of(WindowSection::Kind::overview), nullptr}));
    auto *overview = qobject_cast<OverviewPage *>(window.get());
    ASSERT_NE(overview, nullptr);

    CpuTicks ticks; // a first sample to count from
    ticks.columns[CpuTicks::idle] = 1000;
    shell.fixture.cpu->next.machine = ticks;
    ASSERT_TRUE(TestSupport::sampleOnce(*app.monitors().cpu));
    const auto load = [&](std::uint64_t busy) {
        ticks.columns[CpuTicks::user] += busy;
        ticks.columns[CpuTicks::idle] += 400 - busy;
        shell.fixture.cpu->next.machine = ticks;
        return TestSupport::sampleOnce(*app.monitors().cpu);
    };
    // The processor's figure in the tray (its tooltip, the readout of a quiet
    // tray) and in the overview's cell, each redrawn now.
    const auto shown = [&] {
        shell.item().accessibilityDisplayChanged();
        overview->refreshNow();
        const std::optional<StatusItemState> &tray = shell.item().shownState();
        return std::pair{tray ? tray->shown.tooltip.section(u'\n', 0, 0) : QString(),
                         overview->cell(Pillar::cpu) ? overview->cell(Pillar::cpu)->figures().value : QString()};
    };

    ASSERT_TRUE(load(100));
    app.heartbeat().tick();
    EXPECT_EQ(shown(), std::pair(QStringLiteral("CPU: 25%"), QStringLiteral("25%")));

    ASSERT_TRUE(load(300)); // between two beats
    EXPECT_EQ(shown(), std::pair(QStringLiteral("CPU: 25%"), QStringLiteral("25%")));

    app.heartbeat().tick();
    EXPECT_EQ(shown(), std::pair(QStringLiteral("CPU: 75%"), QStringLiteral("75%")));
}

// Between two beats the processor is sampled again and a display is plugged
// in: the sidebar's "Updated …" age goes on counting from the published beat
// and the devices page keeps the beat's displays; the next beat moves both.
TEST(OneReading, TheUpdatedAgeAndTheDevicesPageFollowThePublishedBeat)
{
    const TestSupport::ScopedLanguage english(QLocale(QLocale::English, QLocale::UnitedStates));
    FakeScreenSource *screens = nullptr;
    Shell shell([&screens](Application::Platform &p) {
        p.defaults->setValue(SettingsKey::refreshInterval, 5.0); // no beat but the test's own
        screens = static_cast<FakeScreenSource *>(p.screens.get());
    });
    Application &app = *shell.delegate;
    ASSERT_TRUE(shell.fixture.sampled(app));
    ASSERT_TRUE(TestSupport::drainEvents());
    MainWindowModel model;
    const MachineInfo machine;
    WindowSidebar sidebar(windowSources(app).window.shell.sidebar, model, machine);
    const auto *updated = sidebar.findChild<UpdatedLabel *>();
    ASSERT_NE(updated, nullptr);
    const std::unique_ptr<QWidget> page(standardWindowPages(app, preferencesContext(app))
                                            .make({&model, WindowSection::of(WindowSection::Kind::devices), nullptr}));
    auto *devices = qobject_cast<DevicesPage *>(page.get());
    ASSERT_NE(devices, nullptr);
    const auto displaysShown = [&] {
        devices->refreshNow();
        return devices->groupsView().groups().at(1).rows.size();
    };

    CpuTicks ticks;
    const auto load = [&] {
        ticks.columns[CpuTicks::user] += 100;
        ticks.columns[CpuTicks::idle] += 300;
        shell.fixture.cpu->next.machine = ticks;
        return TestSupport::sampleOnce(*app.monitors().cpu);
    };
    ASSERT_TRUE(load());
    ASSERT_TRUE(load());
    app.heartbeat().tick();
    EXPECT_EQ(updated->text(), QStringLiteral("Updated 0 s ago"));
    EXPECT_EQ(displaysShown(), 0);

    shell.fixture.clock.advance(3);
    ASSERT_TRUE(load());
    screens->current = {{QStringLiteral("HDMI-1"), QStringLiteral("Studio"), QRect(0, 0, 1920, 1080), 1, 60}};
    screens->change();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !app.monitors().displays->displays().isEmpty(); }));
    EXPECT_EQ(displaysShown(), 0);
    // The label's next scheduled redraw tells the beat's age, not the new sample's.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return updated->text() == QStringLiteral("Updated 3 s ago"); }))
        << updated->text().toStdString();

    app.heartbeat().tick();
    EXPECT_EQ(updated->text(), QStringLiteral("Updated 0 s ago"));
    EXPECT_EQ(displaysShown(), 1);
}
