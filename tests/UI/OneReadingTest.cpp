// One beat, one reading: the tray and the window's overview draw the figures
// the beat published, as the program wires them, whenever each redraws.

#include "ShellFixture.h"

#include "UI/Window/OverviewPage.h"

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
