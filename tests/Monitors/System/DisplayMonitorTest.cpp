/*
 * Checks how screens reported by the window system and connectors read from a DRM tree are joined
 * into a list of displays. The first tests cover the parts as plain functions: reading connectors,
 * matching names, ordering, dropping mirrors and choosing a native size. The last one runs a
 * monitor on a fake screen source and follows its scans from start to stop. Scan results reach the
 * monitor through the event loop, so that test spins or drains it before looking.
 */
#include "Monitors/System/DisplayMonitor.h"

#include "fakes/Display/FakeScreenSource.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

using TestSupport::spinUntil;

// Lets a scan's result and what it posts in turn reach this thread.
void settle()
{
    ASSERT_TRUE(TestSupport::drainEvents());
}

SysRoot drmFixture()
{
    return SysRoot(TestSupport::fixturePath(QStringLiteral("disk-drm")));
}

// The rectangle is in logical units: 1440 by 900 at scale 2 is a panel of 2880 by 1800 pixels.
const ScreenDescription laptopPanel{QStringLiteral("eDP-1"), QString(), QRect(0, 0, 1440, 900), 2.0, 60.0};
// Called HDMI-1 here but HDMI-A-1 in the DRM fixture, so joining the two relies on names being
// matched loosely.
const ScreenDescription externalMonitor{QStringLiteral("HDMI-1"), QString(), QRect(1440, 0, 2560, 1440), 1.0, 59.95};

} // namespace

TEST(DrmConnectors, ReadsStatusModesNamesAndIdentifiers)
{
    const QList<DrmConnector> connectors = readDrmConnectors(drmFixture());
    ASSERT_EQ(connectors.size(), 3); // not the card itself nor the render node
    const DrmConnector hdmi = connectors.at(1);
    EXPECT_EQ(hdmi.name, QStringLiteral("HDMI-A-1"));
    EXPECT_TRUE(hdmi.connected);
    EXPECT_FALSE(hdmi.builtIn);
    EXPECT_EQ(hdmi.modes.constFirst(), QSize(3840, 2160));
    EXPECT_EQ(hdmi.modes.size(), 5); // the interlaced mode too
    EXPECT_EQ(hdmi.monitorName, QStringLiteral("DELL U2720Q"));
    EXPECT_EQ(hdmi.id, 103u);
    EXPECT_TRUE(connectors.at(2).builtIn); // eDP-1
    EXPECT_FALSE(connectors.at(0).connected); // DP-1

    for (const char *name : {"eDP-1", "LVDS-1", "DSI-1", "edp1"})
        EXPECT_TRUE(isBuiltInConnector(QLatin1String(name))) << name;
    // The same output may be spelled with or without the type letter or the dash. The number still
    // has to agree, or two outputs would be taken for one.
    EXPECT_TRUE(sameConnector(QStringLiteral("HDMI-1"), QStringLiteral("HDMI-A-1")));
    EXPECT_TRUE(sameConnector(QStringLiteral("eDP1"), QStringLiteral("eDP-1")));
    EXPECT_FALSE(sameConnector(QStringLiteral("DP-1"), QStringLiteral("DP-2")));
    // One byte short of the 128 bytes of an EDID base block, so no name is looked for in it.
    EXPECT_TRUE(edidMonitorName(QByteArray(127, '\0')).isEmpty());
}

TEST(DisplayMonitor, BuildsDisplaysFromScreensAndConnectors)
{
    // The external screen is passed first, so the panel reaches index 0 only through sorting.
    const auto displays = DisplayMonitor::scan({externalMonitor, laptopPanel}, readDrmConnectors(drmFixture()));
    ASSERT_EQ(displays.size(), 2);
    // Built in first even with the higher identifier (95 < 103 here, so test the order by group).
    const DisplayInfo &panel = displays.at(0);
    EXPECT_TRUE(panel.isBuiltIn);
    EXPECT_EQ(panel.id, 95u);
    EXPECT_EQ(panel.name, QStringLiteral("Built-in display")); // no EDID name
    EXPECT_EQ(panel.current, (DisplayModeInfo{1440, 900, 2880, 1800, 0}));
    EXPECT_EQ(panel.nativeWidth, 2880);
    EXPECT_EQ(panel.nativeHeight, 1800);
    EXPECT_EQ(panel.refreshRate, 60.0);

    const DisplayInfo &external = displays.at(1);
    EXPECT_EQ(external.name, QStringLiteral("DELL U2720Q"));
    // The native width comes from the connector's modes, not from the 2560 by 1440 mode in use.
    EXPECT_EQ(external.nativeWidth, 3840);
    EXPECT_EQ(external.current, (DisplayModeInfo{2560, 1440, 2560, 1440, 0}));
}

TEST(DisplayMonitor, OrderMirrorsNamesAndRefreshRate)
{
    ScreenDescription panel = laptopPanel;
    panel.connector = QStringLiteral("eDP-9"); // no connector: identifier from the name
    ScreenDescription external = externalMonitor;
    external.connector = QStringLiteral("DP-3");
    external.refreshRate = 0;
    // Copied with its rectangle, so both outputs show the same area: three screens go in and two
    // displays come out. The refresh rate of 0 set above comes out as no rate.
    ScreenDescription mirror = external;
    mirror.connector = QStringLiteral("DP-4");

    const auto displays = DisplayMonitor::scan({external, mirror, panel}, {});
    ASSERT_EQ(displays.size(), 2);
    EXPECT_TRUE(displays.at(0).isBuiltIn);
    EXPECT_EQ(displays.at(1).name, QStringLiteral("External display"));
    EXPECT_FALSE(displays.at(1).refreshRate);
    EXPECT_FALSE(displays.at(1).nativeWidth); // no modes, no native size
    EXPECT_FALSE(displays.at(1).nativeHeight);

    // Identifiers are stable across scans and distinct between outputs.
    const auto again = DisplayMonitor::scan({panel, external}, {});
    EXPECT_EQ(again, displays);
    EXPECT_NE(again.at(0).id, again.at(1).id);

    // A built-in panel with a larger identifier still comes first.
    const QList<DrmConnector> connectors = {{QStringLiteral("eDP-1"), true, true, {}, {}, 900},
                                            {QStringLiteral("HDMI-A-1"), true, false, {}, {}, 4}};
    // The panel has identifier 900 and the external screen 4, so sorting by identifier alone would
    // put the panel last.
    EXPECT_TRUE(DisplayMonitor::scan({externalMonitor, laptopPanel}, connectors).at(0).isBuiltIn);

    // Two cards with the same connector name: the connected one describes the screen.
    const QList<DrmConnector> hybrid = {{QStringLiteral("eDP-1"), false, true, {QSize(1024, 768)}, {}, 40},
                                        {QStringLiteral("eDP-1"), true, true, {QSize(2880, 1800)}, {}, 95}};
    const auto onHybrid = DisplayMonitor::scan({laptopPanel}, hybrid);
    // The disconnected entry comes first in the list, so taking the first match by name would give
    // 40 and a width of 1024.
    EXPECT_EQ(onHybrid.at(0).id, 95u);
    EXPECT_EQ(onHybrid.at(0).nativeWidth, 2880);
}

TEST(DisplayMonitor, NativeSizeRules)
{
    const std::uint32_t native = DisplayMonitor::nativeModeFlag;
    struct Case
    {
        const char *what;
        QList<DisplayModeInfo> modes;
        std::optional<QSize> size;
    };
    // Sizes are in pixels, so the flagged mode gives 2560 by 1600, not its logical 1280 by 800.
    // Without a flag only modes with equal logical and pixel size compete, which rules out the
    // larger 3200 by 1800 one. 1600 x 900 and 1200 x 1200 are both 1440000, and there the earlier
    // mode stays.
    const Case cases[] = {
        {"flagged mode wins", {{1920, 1080, 1920, 1080, 0}, {1280, 800, 2560, 1600, native}}, QSize(2560, 1600)},
        {"largest 1x mode", {{1280, 720, 1280, 720, 0}, {1920, 1080, 1920, 1080, 0}, {1600, 900, 3200, 1800, 0}},
         QSize(1920, 1080)},
        {"equal areas: the earliest", {{1600, 900, 1600, 900, 0}, {1200, 1200, 1200, 1200, 0}}, QSize(1600, 900)},
        {"only 2x modes", {{1440, 900, 2880, 1800, 0}}, std::nullopt},
        {"no modes", {}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DisplayMonitor::nativeSize(c.modes), c.size) << c.what;
}

TEST(DisplayMonitor, ABurstOfChangesCausesOneScan)
{
    auto owned = std::make_unique<FakeScreenSource>();
    // The monitor takes ownership, so this pointer is good only as long as the monitor lives.
    FakeScreenSource *source = owned.get();
    source->current = {laptopPanel};
    DisplayMonitor monitor(std::move(owned), drmFixture(), 0.01);
    monitor.start();
    monitor.start(); // one registration, one first scan
    ASSERT_TRUE(spinUntil([&] { return monitor.displays().size() == 1; }));
    settle();
    EXPECT_EQ(source->reads, 1);

    source->current.append(externalMonitor);
    // Three changes in a row must end in one scan, taking the reads from 1 to 2.
    for (int i = 0; i < 3; ++i)
        source->change();
    ASSERT_TRUE(spinUntil([&] { return monitor.displays().size() == 2; }));
    settle();
    EXPECT_EQ(source->reads, 2);

    // An unchanged list stays; stopping empties it and drops scans in flight.
    source->change();
    // An unchanged list gives nothing to wait for, so the test waits for the read itself.
    ASSERT_TRUE(spinUntil([&] { return source->reads == 3; }));
    settle();
    EXPECT_EQ(monitor.displays().size(), 2);
    source->change();
    monitor.stop();
    EXPECT_TRUE(monitor.displays().isEmpty());
    settle();
    EXPECT_TRUE(monitor.displays().isEmpty());
    // The change just before stop() may or may not have been read, so the count is taken here and
    // not assumed.
    const int reads = source->reads;
    source->change(); // no longer followed
    settle();
    EXPECT_EQ(source->reads, reads);
}
