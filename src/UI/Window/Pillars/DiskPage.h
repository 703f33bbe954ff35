#pragma once

#include "Alerts/PillarStatus.h"
#include "Readings/Mounts.h"
#include "Readings/SSDHealth.h"
#include "UI/Popover/ProcessActions.h"
#include "UI/Theme/MemoryCompositionBar.h"
#include "Kit/Palette.h"
#include "UI/Window/Pillars/FolderSizeBlock.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/VolumeEjectControls.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace Orlicat {

class ActiveProcessesBlock;
class AlertEngine;
class ClampedText;
class Clock;
class DiskCapacityBlock;
class DiskMonitor;
class DriveHealthBlock;
class HistoryStore;
class ProcessMonitor;
class ReadingsFeed;
class SectionLabel;
class TrendChart;
class ViewRefresh;
struct DiskReading;
struct PageContext;

// What the disk page reads of the beat's reading and the alert engine.
struct DiskPageInputs
{
    double readIOPS = 0;
    double writeIOPS = 0;
    qint64 openFileCount = 0;
    QString volumeName;
    std::optional<std::uint64_t> availableBytes;
    std::optional<std::uint64_t> totalBytes;
    std::uint64_t purgeableBytes = 0;
    std::optional<PillarStatus> status;
    std::optional<SSDHealth> ssdHealth;
    QList<ExternalVolume> externalVolumes;
    QList<AlertLevel> volumeLevels; // one per external volume

    static DiskPageInputs of(const DiskReading &disk, const AlertEngine &alerts);
};

// The drive-health block: the engine's verdict and the drive's figures.
struct DriveHealthModel
{
    QString summary;
    QColor summaryColor;
    QList<Stat> stats;

    bool operator==(const DriveHealthModel &) const = default;
};

// One row of the external disks table.
struct ExternalVolumeRow
{
    ExternalVolume volume;
    QString capacity;
    QString free; // "12 GB · 40%"
    QColor freeColor;

    bool operator==(const ExternalVolumeRow &) const = default;
};

// Everything the disk page shows but its chart, processes and folder sizes.
struct DiskPageModel
{
    PageHeroModel hero;
    std::optional<QList<MemorySegment>> space; // none: no space bar
    std::optional<QString> purgeableNote;
    QList<Stat> stats;
    std::optional<DriveHealthModel> health;
    QList<ExternalVolumeRow> volumes;

    bool operator==(const DiskPageModel &) const = default;
};

DiskPageModel diskPageModel(const DiskPageInputs &inputs, const Palette &palette);
DriveHealthModel driveHealthModel(const SSDHealth &health, const Palette &palette);
// Hours of power-on time as seconds; the drive's saturated counter is capped first.
double powerOnSeconds(std::uint64_t hours);

// The external disks table: name, capacity, free space coloured by its
// level, and the eject link with its outcome under the row.
class ExternalVolumesBlock final : public QWidget
{
    Q_OBJECT

public:
    ExternalVolumesBlock(VolumeEjectControls *controls, QWidget *parent = nullptr);

    // Patches the figures of rows that show the same volumes; builds a row
    // (with its eject controls) only for a volume that was not shown there.
    void setRows(const QList<ExternalVolumeRow> &rows);
    const QList<ExternalVolumeRow> &rows() const { return m_rows; }
    // For tests: the eject buttons made, one per ejectable volume.
    QList<QWidget *> ejectButtons() const;

private:
    struct Entry
    {
        QWidget *widget = nullptr;
        QWidget *row = nullptr;
        ClampedText *capacity = nullptr;
        ClampedText *free = nullptr;
        QWidget *button = nullptr;
    };
    Entry makeEntry(const ExternalVolumeRow &model) const;
    static bool sameVolume(const ExternalVolume &a, const ExternalVolume &b);

    VolumeEjectControls *m_controls;
    QList<ExternalVolumeRow> m_rows;
    QVBoxLayout *m_entries;
    QList<Entry> m_entryWidgets;
};

// What the disk page reaches outside the window; tests replace parts.
struct DiskPageServices
{
    ProcessActions::Environment actions;
    VolumeEjectControlsFactory ejectControls; // none: no eject links
    DiskSpaceBlock::Reveal reveal;            // none: the desktop's file manager
};

// The disk's page: operations per second, how full the disk is, the
// drive's health, the external disks with their eject links, the activity
// chart, the processes reading and writing, and the folder sizes. While it
// shows, the external volumes are listed often.
class DiskPage final : public QWidget
{
    Q_OBJECT

public:
    // The figures and the processes using the disk come from `readings`; the
    // chart and the volume listing from `disk`.
    DiskPage(PillarPage &frame, DiskMonitor &disk, const ReadingsFeed &readings, AlertEngine &alerts,
             HistoryStore &history, FolderScanner &scanner, UserDefaults &defaults,
             const Clock &clock, DiskPageServices services, QWidget *parent = nullptr);
    ~DiskPage() override;

    // What the window's disk section reads; without any of them, no page.
    struct Sources
    {
        DiskMonitor *disk = nullptr;
        AlertEngine *alerts = nullptr;
        HistoryStore *history = nullptr;
        ProcessMonitor *processes = nullptr;
        UserDefaults *defaults = nullptr;
        const Clock *clock = nullptr;
        const ReadingsFeed *readings = nullptr;
    };

    // The page for the window's disk section.
    static QWidget *make(const Sources &sources, const PageContext &context);

    const DiskPageModel &model() const { return m_model; }
    // Refreshes now, shown or not (tests, rendering to images).
    void refreshNow();

    // For tests.
    PageHero *hero() const { return m_hero; }
    StatRow *stats() const { return m_stats; }
    DiskCapacityBlock *spaceBlock() const { return m_spaceBlock; }
    DriveHealthBlock *healthBlock() const { return m_healthBlock; }
    ExternalVolumesBlock *volumesBlock() const { return m_volumes; }
    TrendChart *chart() const { return m_chart; }
    ActiveProcessesBlock *processesBlock() const { return m_processes; }
    DiskSpaceBlock *folderBlock() const { return m_folders; }
    VolumeEjectControls *ejectControls() const { return m_ejection.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void begin();
    void end();

    PillarPage &m_frame;
    DiskMonitor &m_disk;
    const ReadingsFeed &m_readings;
    AlertEngine &m_alerts;
    HistoryStore &m_history;
    std::unique_ptr<VolumeEjectControls> m_ejection;
    bool m_listing = false;
    DiskPageModel m_model;
    ViewRefresh *m_refresh;

    PageHero *m_hero;
    DiskCapacityBlock *m_spaceBlock;
    StatRow *m_stats;
    DriveHealthBlock *m_healthBlock;
    QWidget *m_volumesBlock;
    ExternalVolumesBlock *m_volumes;
    TrendChart *m_chart;
    ActiveProcessesBlock *m_processes;
    DiskSpaceBlock *m_folders;
};

} // namespace Orlicat
