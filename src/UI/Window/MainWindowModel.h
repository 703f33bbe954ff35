#pragma once

#include "Monitors/System/DeviceMonitor.h"
#include "Settings/SettingsEnums.h"
#include "Intents/WindowSection.h"

#include <QObject>

#include <memory>
#include <optional>

namespace Orlicat {

class FolderScanner;
class UserDefaults;

// The main window's navigation: the section shown and the events page's
// filters, with the device inventory of the pages. It outlives the window, so
// closing and reopening keeps the section, the filters and the devices.
// Setting an equal value notifies nobody.
class MainWindowModel final : public QObject
{
    Q_OBJECT

public:
    // `devices` none: a monitor of this machine's devices.
    explicit MainWindowModel(std::unique_ptr<DeviceMonitor> devices = nullptr, QObject *parent = nullptr);
    ~MainWindowModel() override;

    const WindowSection &section() const { return m_section; }
    void setSection(const WindowSection &section);

    std::optional<Pillar> eventPillar() const { return m_eventPillar; }
    void setEventPillar(std::optional<Pillar> pillar);
    std::optional<AlertLevel> eventLevel() const { return m_eventLevel; }
    void setEventLevel(std::optional<AlertLevel> level);

    DeviceMonitor &devices() const { return *m_devices; }
    // The disk page's folder sizes, made on first use over `defaults`; kept
    // while the window is closed, but a running scan stops when it closes.
    FolderScanner &folderScanner(UserDefaults &defaults);

    // The weekly summary's link to one area's events: that area, any level.
    void showEvents(std::optional<Pillar> pillar);

    // A route trace asked for from outside the window. It waits until the
    // network page takes it: at once when that page shows, else when it is made.
    void requestTraceroute();
    bool hasTracerouteRequest() const { return m_tracerouteRequested; }
    // Whether a request was waiting; it is gone afterwards.
    bool takeTracerouteRequest();

Q_SIGNALS:
    void sectionChanged();
    void eventPillarChanged();
    void eventLevelChanged();
    void tracerouteRequested();
    // The window closed: whatever ran for its pages stops.
    void windowClosed();

private:
    WindowSection m_section;
    std::optional<Pillar> m_eventPillar;
    std::optional<AlertLevel> m_eventLevel;
    std::unique_ptr<DeviceMonitor> m_devices;
    bool m_tracerouteRequested = false;
    std::unique_ptr<FolderScanner> m_folderScanner;
};

} // namespace Orlicat
