/*
 * Holds the navigation state that the window's pages share, and tells them of changes by signal.
 * Each setter returns early on an equal value, so a slot that writes back what it was just told
 * ends there instead of looping. The traceroute request is a flag as well as a signal, and the
 * folder scanner is built only when first asked for.
 */
#include "UI/Window/MainWindowModel.h"

#include "History/DatabaseFiles.h"
#include "History/HistoryStore.h"
#include "Monitors/Storage/FolderScanner.h"
#include "Monitors/System/DeviceMonitor.h"

#include <utility>

namespace Orlicat {

MainWindowModel::MainWindowModel(std::unique_ptr<DeviceMonitor> devices, QObject *parent)
    : QObject(parent)
    , m_devices(devices ? std::move(devices) : std::make_unique<DeviceMonitor>())
{
}

MainWindowModel::~MainWindowModel() = default;

FolderScanner &MainWindowModel::folderScanner(UserDefaults &defaults)
{
    // The scanner and its connection are made together, once, so a reopened window gets the same
    // scanner and a close cancels its listing once.
    if (!m_folderScanner) {
        // The places are looked up off the event loop: the user's folder names live in the settings home.
        m_folderScanner = std::make_unique<FolderScanner>(defaults, ProtectedPlaces{});
        m_folderScanner->lookUpPlaces(DatabaseFiles::directory());
        connect(this, &MainWindowModel::windowClosed, &m_folderScanner->listing(), &FolderListing::cancel);
    }
    return *m_folderScanner;
}

void MainWindowModel::setSection(const WindowSection &section)
{
    if (m_section == section)
        return;
    m_section = section;
    Q_EMIT sectionChanged();
}

void MainWindowModel::setEventPillar(std::optional<Pillar> pillar)
{
    if (m_eventPillar == pillar)
        return;
    m_eventPillar = pillar;
    Q_EMIT eventPillarChanged();
}

void MainWindowModel::setEventLevel(std::optional<AlertLevel> level)
{
    if (m_eventLevel == level)
        return;
    m_eventLevel = level;
    Q_EMIT eventLevelChanged();
}

// The section is set last, so a slot on sectionChanged already reads the new filters.
void MainWindowModel::showEvents(std::optional<Pillar> pillar)
{
    setEventPillar(pillar);
    setEventLevel(std::nullopt);
    setSection(WindowSection::of(WindowSection::Kind::events));
}

void MainWindowModel::requestTraceroute()
{
    // The flag is raised before the signal, so a slot can take the request at once.
    m_tracerouteRequested = true;
    Q_EMIT tracerouteRequested();
}

bool MainWindowModel::takeTracerouteRequest()
{
    return std::exchange(m_tracerouteRequested, false);
}

} // namespace Orlicat
