// The window's pillar pages, its sidebar, the This Computer page and the
// latency strip draw a beat's figures from the reading the heartbeat published
// for it, never from their monitor read at a moment of their own.

#include "UI/Window/Computer/MachinePage.h"
#include "UI/Window/Pillars/BatteryPage.h"
#include "UI/Window/Pillars/CPUPage.h"
#include "UI/Window/Pillars/DiskPage.h"
#include "UI/Window/Pillars/GPUPage.h"
#include "UI/Window/Pillars/MemoryPage.h"
#include "UI/Window/Pillars/Network/LatencyControls.h"
#include "UI/Window/Pillars/Network/NetworkPage.h"
#include "UI/Window/Pillars/ThermalPage.h"

#include "Monitors/Network/NetworkMonitor.h"
#include "Readings/MachineInfo.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/InfoViews.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/WindowSidebar.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "fakes/FakeClock.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "fakes/Window/DiskPageFixture.h"
#include "fakes/Window/MachineFixture.h"
#include "fakes/Window/PillarPagesFixture.h"
#include "fakes/Window/PowerThermalFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

using namespace Orlicat;

// Named: the suite's files are compiled in batches, which share unnamed namespaces.
namespace PublishedBeat {

constexpr std::uint64_t gbBytes = 1'000'000'000;

// A page over a monitor the test moves on. `moveOn` changes what the monitor
// holds without publishing a beat; `publish` publishes the monitor's reading
// as the next beat's; `shown` refreshes the page and gives its figures.
struct PageUnderTest
{
    std::function<void()> moveOn;
    std::function<void()> publish;
    std::function<QString()> shown;
    std::shared_ptr<void> keep; // the fixture and the frame
};

// The hero's figure and the figures of its row of stats, as one text.
QString figures(const PageHero *hero, const StatRow *stats)
{
    QStringList parts{hero->model().value, hero->model().unit.value_or(QString())};
    for (const Stat &stat : stats->stats())
        parts.append(stat.label + QLatin1Char('=') + stat.value);
    return parts.join(QStringLiteral(" | "));
}

// Keeps a fixture and the frame of a page over it; the frame goes first.
template <typename Fixture>
struct Kept
{
    Fixture fixture;
    std::unique_ptr<QWidget> frame;

    ~Kept() { frame.reset(); }
};

template <typename Page>
PageUnderTest pillarPage(Pillar pillar, const std::function<void(PillarPagesFixture &, bool)> &sample)
{
    auto kept = std::make_shared<Kept<PillarPagesFixture>>();
    PillarPagesFixture &d = kept->fixture;
    sample(d, true);
    auto [frame, page] = d.page<Page>(pillar);
    kept->frame = std::move(frame);
    return {[&d, sample] { sample(d, false); }, [&d] { d.publishReadings(); },
            [page] {
                page->refresher().schedule();
                page->refresher().flush();
                return figures(page->hero(), page->stats());
            },
            kept};
}

PageUnderTest cpuPage()
{
    return pillarPage<CPUPage>(
        Pillar::cpu,
        [step = std::make_shared<int>(0)](PillarPagesFixture &d, bool publishes) {
            ++*step;
            if (*step == 1)
                d.sampleCpu({0.1, 0.1});
            d.sampleCpu(*step == 1 ? QList<double>{0.3, 0.3} : QList<double>{0.9, 0.9}, publishes);
        });
}

PageUnderTest memoryPage()
{
    return pillarPage<MemoryPage>(
        Pillar::memory,
        [step = std::make_shared<int>(0)](PillarPagesFixture &d, bool publishes) {
            ++*step;
            const std::uint64_t app = *step == 1 ? 4 * gbBytes : 11 * gbBytes;
            d.sampleMemory(app, 2 * gbBytes, gbBytes, SwapUsage{8 * gbBytes, *step * gbBytes},
                           *step == 1 ? MemoryPressure::normal : MemoryPressure::warning, publishes);
        });
}

PageUnderTest gpuPage()
{
    return pillarPage<GPUPage>(
        Pillar::gpu,
        [step = std::make_shared<int>(0)](PillarPagesFixture &d, bool publishes) {
            ++*step;
            d.sampleGpu(*step == 1 ? 20 : 85, *step * gbBytes, 4 * gbBytes,
                        *step == 1 ? GPUModelValue(QStringLiteral("First")) : GPUModelValue(QStringLiteral("Second")),
                        publishes);
        });
}

PageUnderTest batteryPage()
{
    auto kept = std::make_shared<Kept<PowerThermalFixture>>();
    PowerThermalFixture &f = kept->fixture;
    f.useSupplies(QStringLiteral("sensors-battery-charging"));
    EXPECT_TRUE(f.tickBattery());
    BatteryPage *page = nullptr;
    kept->frame = std::make_unique<PillarPage>(Pillar::battery, f.defaults, [&](PillarPage &frame) {
        page = new BatteryPage(f.series, f.sources(), frame);
        return page;
    });
    return {[&f] {
                f.useSupplies(QStringLiteral("sensors-intel-laptop"));
                EXPECT_TRUE(f.tickBattery(2, false));
            },
            [&f] { f.publishReadings(); },
            [page] {
                page->refreshNow();
                return figures(page->hero(), page->stats());
            },
            kept};
}

PageUnderTest thermalPage()
{
    auto kept = std::make_shared<Kept<PowerThermalFixture>>();
    PowerThermalFixture &f = kept->fixture;
    f.useSensors(48, 40, {{1200, 5000}});
    EXPECT_TRUE(f.passThermal());
    ThermalPage *page = nullptr;
    kept->frame = std::make_unique<PillarPage>(Pillar::thermal, f.defaults, [&](PillarPage &frame) {
        page = new ThermalPage(f.series, f.sources(), frame);
        return page;
    });
    return {[&f] {
                f.useSensors(91, 77, {{4800, 5000}});
                EXPECT_TRUE(f.passThermal(2, false));
            },
            [&f] { f.publishReadings(); },
            [page] {
                page->refreshNow();
                return figures(page->hero(), page->stats());
            },
            kept};
}

PageUnderTest diskPage()
{
    auto kept = std::make_shared<Kept<DiskPageFixture>>();
    DiskPageFixture &f = kept->fixture;
    f.disk->tick();
    f.settle();
    DiskPage *page = nullptr;
    kept->frame = std::make_unique<PillarPage>(Pillar::disk, f.defaults, [&](PillarPage &frame) {
        page = new DiskPage(frame, *f.disk, f.feed, *f.alerts, *f.history, *f.scanner, f.defaults,
                            f.clock, DiskPageServices{});
        return page;
    });
    return {[&f] {
                // Past the space's period: the root's free space is read again.
                f.space->spaces.insert(QStringLiteral("/"), {500'000'000'000, 30'000'000'000});
                f.write(QStringLiteral("/proc/sys/fs/file-nr"), "4096\t0\t9223372036854775807\n");
                f.clock.advance(60);
                f.disk->tick();
                f.settle(false);
            },
            [&f] { f.publishReadings(); },
            [page] {
                page->refreshNow();
                return figures(page->hero(), page->stats());
            },
            kept};
}

// A network monitor on fakes, the beat's feed and settings for the network page.
struct NetworkStage
{
    NetworkStage()
        : defaults(dir.filePath(QStringLiteral("settings.json")), clock)
    {
        SettingsDefault::registerDefaults(defaults);
        bool pathKnown = false;
        monitor.onMeteredKind = [&pathKnown](std::optional<MeteredKind>) { pathKnown = true; };
        // The monitor's first look at the path answers in its own time: had it
        // not come yet, it could undo a path a test applies.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return pathKnown; }));
        monitor.onMeteredKind = [](std::optional<MeteredKind>) {};
    }

    void publish()
    {
        BeatReadings readings;
        readings.network = monitor.reading();
        feed.publish(readings);
    }

    QTemporaryDir dir;
    FakeClock clock;
    UserDefaults defaults;
    Fakes::FakeNetwork fakes;
    NetworkMonitor monitor{clock, fakes.platform()};
    ReadingsFeed feed;
};

PageUnderTest networkPage()
{
    auto kept = std::make_shared<Kept<NetworkStage>>();
    NetworkStage &s = kept->fixture;
    s.publish();
    NetworkPage::Sources sources;
    sources.network = &s.monitor;
    sources.defaults = &s.defaults;
    sources.clock = &s.clock;
    sources.readings = &s.feed;
    auto *page = new NetworkPage(sources, nullptr, PillarPageInputs{});
    kept->frame.reset(page);
    return {[&s] {
                s.monitor.apply(ConnectionPath(PathSnapshot{false, {}, false, false, UnsatisfiedReason::notAvailable}));
            },
            [&s] { s.publish(); },
            [page] {
                page->refreshNow();
                return page->hero()->model().value + QStringLiteral(" | ") + page->hero()->model().unit.value_or(QString());
            },
            kept};
}

// A This Computer page with what it borrows: the fixture and a clipboard; the page goes first.
struct KeptMachinePage
{
    std::shared_ptr<void> fixture;
    MachineFixture::RecordingClipboard clipboard;
    std::unique_ptr<MachinePage> page;
};

// The lines of the This Computer page's group `title`, as one text.
QString groupLines(const MachinePage &page, const QString &title)
{
    QStringList parts;
    for (const InfoGroup *group : page.shownGroups()) {
        if (group->title() != title)
            continue;
        for (const InfoItem &item : group->items())
            parts.append(item.label + QLatin1Char('=') + item.value);
    }
    return parts.join(QStringLiteral(" | "));
}

// A This Computer page over the fixture's monitor and feed; it shows the lines of `group`.
template <typename Fixture>
PageUnderTest machinePage(std::shared_ptr<Kept<Fixture>> kept, MachinePageSources sources, const QString &group,
                          std::function<void()> moveOn, std::function<void()> publish)
{
    auto held = std::make_shared<KeptMachinePage>();
    held->fixture = kept;
    held->page = std::make_unique<MachinePage>(sources, held->clipboard);
    MachinePage *page = held->page.get();
    return {std::move(moveOn), std::move(publish),
            [page, group] {
                page->refreshNow();
                return groupLines(*page, group);
            },
            held};
}

PageUnderTest machineStorage()
{
    auto kept = std::make_shared<Kept<DiskPageFixture>>();
    DiskPageFixture &f = kept->fixture;
    f.disk->tick();
    f.settle();
    MachinePageSources sources;
    sources.readings = &f.feed;
    return machinePage(kept, sources, QStringLiteral("Storage"),
                       [&f] {
                           f.space->spaces.insert(QStringLiteral("/"), {500'000'000'000, 30'000'000'000});
                           f.clock.advance(60);
                           f.disk->tick();
                           f.settle(false);
                       },
                       [&f] { f.publishReadings(); });
}

PageUnderTest machineBattery()
{
    auto kept = std::make_shared<Kept<PowerThermalFixture>>();
    PowerThermalFixture &f = kept->fixture;
    f.useSupplies(QStringLiteral("sensors-battery-charging"));
    EXPECT_TRUE(f.tickBattery());
    MachinePageSources sources;
    sources.readings = &f.feed;
    return machinePage(kept, sources, QStringLiteral("Battery"),
                       [&f] {
                           f.useSupplies(QStringLiteral("sensors-intel-laptop"));
                           EXPECT_TRUE(f.tickBattery(2, false));
                       },
                       [&f] { f.publishReadings(); });
}

PageUnderTest machineGraphics()
{
    auto kept = std::make_shared<Kept<PillarPagesFixture>>();
    PillarPagesFixture &d = kept->fixture;
    d.sampleGpu(20, gbBytes, 4 * gbBytes, GPUModelValue(QStringLiteral("First")));
    MachinePageSources sources;
    sources.readings = &d.feed;
    return machinePage(kept, sources, QStringLiteral("Displays"),
                       [&d] { d.sampleGpu(85, 2 * gbBytes, 4 * gbBytes, GPUModelValue(QStringLiteral("Second")), false); },
                       [&d] { d.publishReadings(); });
}

PageUnderTest machineNetwork()
{
    auto kept = std::make_shared<Kept<NetworkStage>>();
    NetworkStage &s = kept->fixture;
    s.publish();
    MachinePageSources sources;
    sources.network = &s.monitor;
    sources.readings = &s.feed;
    return machinePage(kept, sources, QStringLiteral("Network"),
                       [&s] {
                           s.monitor.apply(
                               ConnectionPath(PathSnapshot{false, {}, false, false, UnsatisfiedReason::notAvailable}));
                       },
                       [&s] { s.publish(); });
}

// The network page's latency strip: whether "Test now" and the detailed test may run.
PageUnderTest latencyControls()
{
    auto kept = std::make_shared<Kept<NetworkStage>>();
    NetworkStage &s = kept->fixture;
    s.publish();
    auto *controls = new LatencyControls({&s.monitor, &s.defaults, nullptr, &s.feed});
    kept->frame.reset(controls);
    controls->show();
    return {[&s] {
                s.monitor.apply(ConnectionPath(PathSnapshot{false, {}, false, false, UnsatisfiedReason::notAvailable}));
            },
            [&s] { s.publish(); },
            [controls] {
                QCoreApplication::processEvents();
                return QStringLiteral("test %1 | detailed %2")
                    .arg(controls->testButton()->model().enabled)
                    .arg(controls->model().detailedEnabled);
            },
            kept};
}

// A view made afresh, under a name for the trace.
struct Case
{
    const char *name;
    PageUnderTest (*make)();
};

// Each view keeps the published beat's figures while its monitor moves on,
// and takes the monitor's new ones with the next beat.
void expectThePublishedBeat(std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PageUnderTest page = c.make();
        const std::string published = page.shown().toStdString();
        ASSERT_FALSE(published.empty());

        page.moveOn();
        EXPECT_EQ(page.shown().toStdString(), published) << "the figures of a beat stay until the next";

        page.publish();
        EXPECT_NE(page.shown().toStdString(), published) << "the next beat brings the monitor's new figures";
    }
}

} // namespace PublishedBeat

// The This Computer page and the latency strip keep the published beat's
// figures while the monitors move on, and take the next beat's.
TEST(ComputerPages, FiguresAreThePublishedBeatsEvenWhenTheMonitorMovedOn)
{
    PublishedBeat::expectThePublishedBeat({
        {"storage", PublishedBeat::machineStorage},   {"battery", PublishedBeat::machineBattery},
        {"graphics", PublishedBeat::machineGraphics}, {"network", PublishedBeat::machineNetwork},
        {"latency strip", PublishedBeat::latencyControls},
    });
}

// Between two beats the monitor moves on (a collector's pass applied, a
// probe answered): the page keeps the published beat's figures until the
// next beat, which brings the monitor's new ones.
TEST(PillarPages, FiguresAreThePublishedBeatsEvenWhenTheMonitorMovedOn)
{
    PublishedBeat::expectThePublishedBeat({
        {"processor", PublishedBeat::cpuPage}, {"memory", PublishedBeat::memoryPage},
        {"graphics", PublishedBeat::gpuPage},  {"battery", PublishedBeat::batteryPage},
        {"thermal", PublishedBeat::thermalPage}, {"disk", PublishedBeat::diskPage},
        {"network", PublishedBeat::networkPage},
    });
}

// The sidebar's connection line is the published beat's, and changes with the next.
TEST(WindowSidebar, ConnectionFollowsThePublishedBeat)
{
    ReadingsFeed feed;
    MainWindowModel model;
    const MachineInfo machine;
    WindowSidebar sidebar({nullptr, &feed, nullptr}, model, machine);

    BeatReadings beat;
    beat.network.isConnected = true;
    beat.network.interfaceType = QStringLiteral("Wi-Fi");
    beat.network.wifiName = QStringLiteral("Casa Azul");
    beat.network.interfaceName = QStringLiteral("wlp2s0");
    feed.publish(beat);
    sidebar.refreshNow();
    EXPECT_TRUE(sidebar.footer().isConnected);
    EXPECT_TRUE(sidebar.footer().connection.startsWith(QStringLiteral("Wi-Fi")))
        << sidebar.footer().connection.toStdString();
    EXPECT_TRUE(sidebar.footer().connection.contains(QStringLiteral("Casa Azul")));
    EXPECT_TRUE(sidebar.footer().connection.contains(QStringLiteral("wlp2s0")));

    beat.network.isConnected = false;
    feed.publish(beat);
    sidebar.refreshNow();
    EXPECT_FALSE(sidebar.footer().isConnected);
    EXPECT_EQ(sidebar.footer().connection, QStringLiteral("No connection"));
}
