// The window's processor, memory and graphics pages, drawn on fake monitors
// with a few minutes of samples.

#include "Gallery.h"

#include "Alerts/AlertEngine.h"
#include "Settings/SettingsKey.h"
#include "UI/Window/Pillars/CPUPage.h"
#include "UI/Window/Pillars/GPUPage.h"
#include "UI/Window/Pillars/MemoryPage.h"
#include "fakes/Window/PillarPagesFixture.h"

#include <QObject>

#include <cmath>

using namespace Orlicat;

namespace {

// The fixture, living as long as the view it feeds.
class Holder final : public QObject
{
public:
    PillarPagesFixture d;
};

// The 64-bit type matters: 8 * gibBytes is 8589934592, which does not fit in 32 bits.
constexpr std::uint64_t gibBytes = 1ull << 30;

// The frame sized to show its whole page; the monitors go after the views that read them.
QWidget *finish(std::unique_ptr<PillarPage> frame, QWidget *page, Holder *holder)
{
    // The page must be filled before this call, since the frame's minimum height is taken from the
    // page's size hint at this moment. Content added later would not be counted.
    page->adjustSize();
    frame->setMinimumHeight(page->sizeHint().height());
    // Qt deletes children in the order they were added, so attaching the holder last makes it go
    // after the children the frame already has. The caller then owns the frame through the
    // released raw pointer, and deleting it frees the fixture too.
    holder->setParent(frame.get());
    return frame.release();
}

void publish(Holder *holder, Pillar pillar, AlertLevel level, const QString &message,
             std::optional<QString> advice = std::nullopt)
{
    PillarStatus status;
    status.pillar = pillar;
    status.level = level;
    status.summary = QStringLiteral("Normal");
    status.message = message;
    status.advice = std::move(advice);
    holder->d.f.engine->publish({{pillar, status}});
}

// The order counts: settings and samples first, then the status, then the page, so that the page
// is created over complete data. The flush comes before finish(), which measures the page.
QWidget *cpuPage(bool busy)
{
    auto *holder = new Holder;
    PillarPagesFixture &d = holder->d;
    // The limit is stored in percent while the core loads below are fractions, so 60.0 here
    // compares with 0.6 there.
    d.f.defaults->setValue(SettingsKey::cpuLimit, busy ? 80.0 : 60.0);
    d.f.defaults->setValue(SettingsKey::timeRange, rawValue(TimeRange::fiveMinutes));
    // Against the 60% limit the last sample has cores in all three colours.
    const QList<double> quiet{0.12, 0.35, 0.45, 0.7, 0.75, 0.9, 0.3, 0.2};
    for (int i = 0; i <= 150; ++i) {
        QList<double> cores;
        // Busy cores rise from 0.80 to 0.98 over the first seven; the eighth would reach 0.8 +
        // 0.21 = 1.01 and is capped at 1.
        for (int c = 0; c < 8; ++c)
            cores.append(busy ? std::min(1.0, 0.8 + 0.03 * c)
                              : std::clamp(quiet.at(c) + 0.04 * std::cos(i * 0.08 + c), 0.0, 1.0));
        d.sampleCpu(cores);
    }
    if (busy)
        publish(holder, Pillar::cpu, AlertLevel::critical,
                QStringLiteral("The processor has been very busy for 4 minutes, mostly with ffmpeg."),
                QStringLiteral("Quit ffmpeg if you are not using it."));
    auto [frame, page] = d.page<CPUPage>(Pillar::cpu);
    page->refresher().flush();
    return finish(std::move(frame), page, holder);
}

QWidget *memoryPage(bool swapping)
{
    auto *holder = new Holder;
    PillarPagesFixture &d = holder->d;
    d.f.defaults->setValue(SettingsKey::timeRange, rawValue(TimeRange::fiveMinutes));
    for (int i = 0; i <= 150; ++i) {
        // Application memory swings by 0.6 GiB around its base: 5.6 to 6.8 normally, 9.9 to 11.1
        // while swapping.
        const double app = (swapping ? 10.5 : 6.2) + 0.6 * std::sin(i * 0.05);
        // While swapping, the second figure climbs from 2 GiB to 2 + 150 * 0.02 = 5 GiB, against 8
        // GiB in the first. Otherwise the optional holds zeros rather than being empty: swap was
        // read, and there is none.
        const std::optional<SwapUsage> swap
            = swapping ? std::optional(SwapUsage{8 * gibBytes, std::uint64_t((2.0 + i * 0.02) * double(gibBytes))})
                       : std::optional(SwapUsage{0, 0});
        d.sampleMemory(std::uint64_t(app * double(gibBytes)), 2 * gibBytes, swapping ? 2 * gibBytes : gibBytes / 2, swap,
                       swapping ? MemoryPressure::warning : MemoryPressure::normal);
    }
    if (swapping) {
        // Built here instead of through publish(), which has no parameter for the swap level.
        PillarStatus status;
        status.pillar = Pillar::memory;
        status.level = AlertLevel::warning;
        status.message = QStringLiteral("Memory is nearly full and the system is swapping to disk.");
        status.swapLevel = AlertLevel::warning;
        d.f.engine->publish({{Pillar::memory, status}});
    }
    auto [frame, page] = d.page<MemoryPage>(Pillar::memory);
    page->refresher().flush();
    return finish(std::move(frame), page, holder);
}

QWidget *gpuPage(bool named)
{
    auto *holder = new Holder;
    PillarPagesFixture &d = holder->d;
    d.f.defaults->setValue(SettingsKey::timeRange, rawValue(TimeRange::fiveMinutes));
    for (int i = 0; i <= 150; ++i) {
        // The load runs between 5 and 65 percent, and the memory on the next line between 0.9 and
        // 1.5 GiB out of 4.
        const double percent = 35 + 30 * std::sin(i * 0.06);
        const auto used = std::uint64_t((1.2 + 0.3 * std::sin(i * 0.03)) * double(gibBytes));
        d.sampleGpu(percent, used, 4 * gibBytes, named ? GPUModelValue(QStringLiteral("AMD Radeon RX 6600 (navi23)"))
                                                  : GPUModelValue());
    }
    auto [frame, page] = d.page<GPUPage>(Pillar::gpu);
    page->refresher().flush();
    return finish(std::move(frame), page, holder);
}

// The page functions take a flag, so each entry wraps its call in a lambda without arguments.
// Nothing is sampled or built until the entry is called.
const Gallery::Area windowComputePagesArea{QStringLiteral("window-compute"), QStringLiteral("Window: processor, memory and graphics pages"), {
    {QStringLiteral("cpu"), QStringLiteral("Processor page, eight cores against a 60% limit"), [] { return cpuPage(false); }, 760, Gallery::Surface::window},
    {QStringLiteral("cpu-critical"), QStringLiteral("Processor page, critical with advice"), [] { return cpuPage(true); }, 760, Gallery::Surface::window},
    {QStringLiteral("memory"), QStringLiteral("Memory page, no swap"), [] { return memoryPage(false); }, 760, Gallery::Surface::window},
    {QStringLiteral("memory-swapping"), QStringLiteral("Memory page, warning while swapping"), [] { return memoryPage(true); }, 760, Gallery::Surface::window},
    {QStringLiteral("gpu"), QStringLiteral("Graphics page"), [] { return gpuPage(true); }, 760, Gallery::Surface::window},
    {QStringLiteral("gpu-unnamed"), QStringLiteral("Graphics page, model unknown"), [] { return gpuPage(false); }, 760, Gallery::Surface::window},
}};

} // namespace
