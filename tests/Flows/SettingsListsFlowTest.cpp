// The window's Settings and the popover's offer one list of dashboard
// sections, by the hardware as it is when each is opened.

#include "Flows/ProgramFixture.h"

#include "Monitors/System/GPUMonitor.h"
#include "Platform/Graphics/GPUStatistics.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Preferences/SectionLayoutEditor.h"
#include "fakes/Graphics/FakeGPUStatisticsSource.h"
#include "support/TestSupport.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::Flows;
using TestSupport::spinUntil;

namespace {

// The sections a layout editor under `root` offers, by their rows' labels.
QStringList offeredSections(QWidget *root)
{
    QStringList labels;
    if (auto *editor = root ? root->findChild<SectionLayoutEditor *>() : nullptr) {
        for (PreferenceRow *row : editor->rows())
            labels.append(row->label());
    }
    return labels;
}

// The graphics monitor reads `devices` next and has published what it read.
bool readGraphics(Program &program, std::optional<QList<GPUAccelerator>> devices)
{
    GPUMonitor &gpu = *program.delegate->monitors().gpu;
    if (!spinUntil([&] { return !gpu.isSampling(); }))
        return false;
    program.fixture.gpu->devices = std::move(devices);
    // Graphics found absent are looked for again only after a while.
    program.fixture.clock.advance(GPUMonitor::absentRecheckSeconds);
    gpu.refresh();
    return spinUntil([&] { return !gpu.isSampling(); });
}

} // namespace

// A window made while the computer had graphics, whose Settings are opened
// once the graphics are gone, offers what the popover's settings offer then.
TEST(SettingsListsFlows, TheWindowAndThePopoverOfferTheSameSections)
{
    Program program;
    ASSERT_TRUE(readGraphics(program, QList<GPUAccelerator>{{QStringLiteral("a"), GPUPerformanceStatistics{30, 10, 20}}}));
    ASSERT_TRUE(program.delegate->monitors().gpu->isAvailable());
    ASSERT_TRUE(program.openWindow());

    ASSERT_TRUE(readGraphics(program, QList<GPUAccelerator>{}));
    ASSERT_FALSE(program.delegate->monitors().gpu->isAvailable());
    ASSERT_TRUE(program.openSection(QStringLiteral("Settings")));
    ASSERT_TRUE(spinUntil([&] { return !offeredSections(program.page()).isEmpty(); }));
    const QStringList inWindow = offeredSections(program.page());

    ASSERT_TRUE(program.openPopover());
    ASSERT_TRUE(answerMenuOf([&program] { return program.popoverContent(); }, QStringLiteral("More"),
                             [](QMenu *menu) { clickMenuEntry(menu, QStringLiteral("Settings\u2026")); }));
    ASSERT_TRUE(spinUntil([&] { return !offeredSections(program.popoverContent()).isEmpty(); }));
    const QStringList inPopover = offeredSections(program.popoverContent());

    EXPECT_EQ(inWindow, inPopover);
    EXPECT_FALSE(inWindow.contains(QStringLiteral("Graphics"))) << qPrintable(inWindow.join(u", "));
    EXPECT_TRUE(inWindow.contains(QStringLiteral("Memory")));
}
