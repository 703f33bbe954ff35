#pragma once

#include "UI/Window/Computer/DeviceGroups.h"
#include "UI/Window/VolumeEjectControls.h"

#include <QList>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Orlicat {

class DeviceMonitor;
class DiskMonitor;
class GroupGrid;
class ReadingsFeed;
class SectionLabel;
class SymbolView;
class ViewRefresh;

// One device: its symbol, the name over a detail line, and a value at the
// trailing edge; an ejectable volume adds its eject button and outcome.
class DeviceRowView final : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceRowView(QWidget *parent = nullptr);

    void setModel(const DeviceRowModel &model);
    const DeviceRowModel &model() const { return m_model; }
    // The eject button and outcome line, or none; the row takes them.
    void setEjectWidgets(QWidget *button, QWidget *result);

    QString nameText() const;
    QString detailText() const;
    QString valueText() const;
    QColor valueColor() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyPalette();
    void elideName();

    SymbolView *m_symbol = nullptr;
    QLabel *m_name;
    QLabel *m_detail;
    QLabel *m_value;
    QWidget *m_line;
    QHBoxLayout *m_lineLayout;
    QVBoxLayout *m_column;
    QWidget *m_ejectButton = nullptr;
    QWidget *m_ejectResult = nullptr;
    DeviceRowModel m_model;
};

// One titled group of devices: the caption with the count, then the rows
// (every other one striped), or "None connected.".
class DeviceGroupView final : public QWidget
{
    Q_OBJECT

public:
    // Makes the eject button and the outcome line of an ejectable volume's row.
    using EjectWidgets = std::function<std::pair<QWidget *, QWidget *>(const ExternalVolume &, QWidget *parent)>;

    explicit DeviceGroupView(QWidget *parent = nullptr);

    void setModel(const DeviceGroupModel &model);
    const DeviceGroupModel &model() const { return m_model; }
    // Rows made from now on get their eject controls here; existing rows are made again.
    void setEjectWidgets(EjectWidgets make);

    // For tests.
    bool showsEmptyText() const;
    QString countText() const;
    QList<DeviceRowView *> rowViews() const { return m_rows; }

private:
    void applyPalette();
    void rebuildRows();

    SectionLabel *m_title;
    QLabel *m_count;
    QLabel *m_empty;
    QVBoxLayout *m_rowsLayout;
    QList<DeviceRowView *> m_rows;
    DeviceGroupModel m_model;
    EjectWidgets m_ejectWidgets;
};

// The six device groups, two per row.
class DeviceGroupsView final : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceGroupsView(QWidget *parent = nullptr);

    // Touches only the groups whose model changed.
    void setGroups(const QList<DeviceGroupModel> &groups);
    QList<DeviceGroupModel> groups() const;
    const QList<DeviceGroupView *> &groupViews() const { return m_groups; }
    void setEjectWidgets(const DeviceGroupView::EjectWidgets &make);

private:
    GroupGrid *m_grid;
    QList<DeviceGroupView *> m_groups;
};

// The devices page: USB, displays, Bluetooth, accessory batteries, audio and
// volumes, with eject controls for external volumes. While it shows, the
// device inventory refreshes and external volumes are listed; the displays,
// USB drives, accessories and external volumes are the published beat's.
class DevicesPage final : public QWidget
{
    Q_OBJECT

public:
    // Without `ejectControls`, external volumes get no eject button; without
    // `readings`, the page shows the inventory alone.
    DevicesPage(DeviceMonitor &devices, DiskMonitor &disk, const ReadingsFeed *readings,
        VolumeEjectControlsFactory ejectControls = {}, QWidget *parent = nullptr);
    ~DevicesPage() override;

    DeviceLists lists() const;
    DeviceGroupsView &groupsView() const { return *m_view; }
    VolumeEjectControls *ejectControls() const { return m_ejection.get(); }
    void refreshNow();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void begin();
    void end();

    DeviceMonitor &m_devices;
    DiskMonitor &m_disk;
    const ReadingsFeed *m_readings;
    VolumeEjectControlsFactory m_makeEjectControls;
    std::unique_ptr<VolumeEjectControls> m_ejection;
    bool m_active = false;
    DeviceGroupsView *m_view;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
