// The This Computer page's facts (a laptop with a battery and a desktop
// without one) and the devices page's groups, full and empty.

#include "Gallery.h"

#include "UI/Window/Computer/DevicesPage.h"
#include "UI/Window/Computer/MachinePage.h"
#include "fakes/Window/MachineFixture.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace Orlicat;

namespace {

// Used as View::width, so draw() fixes the surface at this width and takes the height from it,
// instead of the popover's default of 340.
constexpr int pageWidth = 900;

QWidget *laptop()
{
    auto *view = new MachineFactsView;
    // QToolButton does not take ownership of its menu, so the view is the menu's parent and
    // deletes it.
    view->copyControl()->setMenu(new QMenu(view));
    view->setSnapshot(MachineFixture::snapshot());
    return view;
}

// Starts from the laptop's snapshot and removes or replaces what a desktop differs in; facts not
// touched here stay the same in both images.
QWidget *desktop()
{
    MachineSnapshot s = MachineFixture::snapshot();
    s.info.modelName.reset();
    s.info.chassisType = 3;
    s.info.chip = QStringLiteral("AMD Ryzen 7 7700X 8-Core Processor");
    // Both optional counts are emptied, so the 16 below stands as a total without a split into
    // kinds of core.
    s.info.performanceCores.reset();
    s.info.efficiencyCores.reset();
    s.info.coreCount = 16;
    s.battery = {};
    s.live = {};
    s.network.connection = {true, QStringLiteral("Ethernet"), std::nullopt, QStringLiteral("enp5s0")};
    s.network.details.vpns.clear();
    // Added to the fixture's screens, not in place of them; its rectangle begins at x = 1280 and
    // is 2560 wide, so it ends at 3840.
    s.screens.append({QStringLiteral("DP-2"), QStringLiteral("DELL U2723QE"), QRect(1280, 0, 2560, 1440), 1.5, 59.95});
    auto *view = new MachineFactsView;
    view->copyControl()->setMenu(new QMenu(view));
    view->setSnapshot(s);
    view->setCopied(true);
    return view;
}

// Fills one DeviceLists with entries that overlap on purpose of the sample: several devices appear
// in two lists, and deviceGroups() turns the whole into the groups shown.
QWidget *devices()
{
    DeviceLists lists;
    lists.usb = {{1, QStringLiteral("Extreme Portable SSD"), QStringLiteral("SanDisk"), QStringLiteral("480 Mb/s")},
        {2, QStringLiteral("USB Receiver"), QStringLiteral("Logitech"), QStringLiteral("12 Mb/s")},
        {3, QStringLiteral("T7 Shield"), QStringLiteral("Samsung"), QStringLiteral("10 Gb/s")}};
    // Shares id 1 and the name with the first USB device; the T7 Shield, id 3, has no entry here.
    lists.drives = {{1, QStringLiteral("Extreme Portable SSD"), 0, 0, 480.0}};
    DisplayInfo builtIn;
    builtIn.id = 1;
    builtIn.name = QStringLiteral("Built-in Display");
    builtIn.isBuiltIn = true;
    // 3600 × 2338 is twice 1800 × 1169 and differs from the native 3024 × 1964, which makes this
    // the scaled display; the external one below has equal pairs.
    builtIn.current = {1800, 1169, 3600, 2338, 0};
    builtIn.nativeWidth = 3024;
    builtIn.nativeHeight = 1964;
    builtIn.refreshRate = 60;
    DisplayInfo external;
    external.id = 2;
    external.name = QStringLiteral("DELL U2723QE");
    external.current = {2560, 1440, 2560, 1440, 0};
    external.refreshRate = 59.95;
    lists.displays = {builtIn, external};
    lists.bluetooth = {{QStringLiteral("a"), QStringLiteral("MX Master 3S"), BluetoothKind::mouse, 72},
        {QStringLiteral("b"), QStringLiteral("Xbox Wireless Controller"), BluetoothKind::gameController, std::nullopt}};
    // The same name and level, 72, as the Bluetooth mouse above.
    lists.accessories = {{QStringLiteral("MX Master 3S"), 72, false}};
    lists.audio = {{QStringLiteral("Built-in Audio Analog Stereo"), AudioTransport::builtIn, true, true},
        {QStringLiteral("WH-1000XM4"), AudioTransport::bluetooth, true, true},
        {QStringLiteral("Yeti Stereo Microphone"), AudioTransport::usb, true, false}};
    lists.volumes = {{QStringLiteral("/"), QStringLiteral("Root"), QStringLiteral("ext4"), 512'000'000'000ULL,
                         128'000'000'000ULL, VolumeLocation::internal},
        {QStringLiteral("/media/marta/Backup Drive With A Long Name"), QStringLiteral("Backup Drive With A Long Name"),
            QStringLiteral("exFAT"), 2'000'000'000'000ULL, 1'200'000'000'000ULL, VolumeLocation::external}};
    // Repeats the path and both sizes of the second volume above; keep them equal when changing
    // either.
    lists.externalVolumes = {
        {QStringLiteral("/media/marta/Backup Drive With A Long Name"), QStringLiteral("Backup Drive With A Long Name"),
            2'000'000'000'000ULL, 1'200'000'000'000ULL, QStringLiteral("/dev/sdb1"), true}};
    auto *view = new DeviceGroupsView;
    // The disk page's ejection views stand behind this in the program.
    view->setEjectWidgets([](const ExternalVolume &, QWidget *parent) {
        // The label gets the parent passed in, which then owns it; the second widget of the pair
        // is left null.
        return std::pair<QWidget *, QWidget *>(new QLabel(QStringLiteral("Eject"), parent), nullptr);
    });
    // Comes after setEjectWidgets(), so the callback is already in place when the groups arrive.
    view->setGroups(deviceGroups(lists));
    return view;
}

QWidget *nothingConnected()
{
    auto *view = new DeviceGroupsView;
    view->setGroups(deviceGroups({}));
    return view;
}

// Constructing this static registers the area before main(); the functions are only stored, and
// run once a QApplication exists. The id is in neither the translated nor the mixed-desktop list,
// so each view is drawn in English, light and dark: 4 views × 2 schemes × 2 scales give 16 images.
const Gallery::Area computerArea{QStringLiteral("window-computer"), QStringLiteral("Main window: This Computer and devices"),
    {
        {QStringLiteral("machine-laptop"), QStringLiteral("This Computer: a laptop with every fact"), laptop, pageWidth,
            Gallery::Surface::window},
        {QStringLiteral("machine-desktop"),
            QStringLiteral("This Computer: a desktop, no battery or peripherals, just copied"), desktop, pageWidth,
            Gallery::Surface::window},
        {QStringLiteral("devices"), QStringLiteral("Devices: a slow USB drive, a scaled display, an ejectable volume"),
            devices, pageWidth, Gallery::Surface::window},
        {QStringLiteral("devices-empty"), QStringLiteral("Devices: nothing connected"), nothingConnected, pageWidth,
            Gallery::Surface::window},
    }};

} // namespace
