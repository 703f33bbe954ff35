// The devices page: its rows from the device lists, the groups with nothing
// connected, and what it keeps running while it shows.

#include "UI/Window/Computer/DevicesPage.h"
#include "fakes/Window/DevicesFixture.h"
#include "support/TestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Returns the row by value, since some callers pass the temporary list that deviceGroups just
// returned: a reference into it would dangle once the full expression ends. QList::at does not
// grow the list, so the group and row must exist.
DeviceRowModel rowOf(const QList<DeviceGroupModel> &groups, int group, int row = 0)
{
    return groups.at(group).rows.at(row);
}

// The enumerators are positions, so their order must match the order of the groups deviceGroups
// returns and of the page's group views. The enum is unscoped because the values are used directly
// as int indexes, as in views[usb]. Reordering the groups without this list would make the tests
// read the wrong rows.
enum Group { usb, displays, bluetooth, accessories, audio, storage };

DisplayInfo display(
    int width, int height, int pixelWidth, std::optional<int> nativeWidth, std::optional<int> nativeHeight)
{
    DisplayInfo info;
    info.id = 1;
    info.name = QStringLiteral("Built-in Display");
    info.isBuiltIn = true;
    // The pixel height follows from the aspect ratio: 3600 * 1169 / 1800 = 2338. Multiplying
    // before dividing matters in integer arithmetic, since 3600 / 1800 is exact but other sizes
    // would lose their remainder.
    info.current = {width, height, pixelWidth, pixelWidth * height / width, 0};
    info.nativeWidth = nativeWidth;
    info.nativeHeight = nativeHeight;
    return info;
}

} // namespace

TEST(DevicesPageTest, UsbDrivesAtUsb2SpeedAreMarkedSlow)
{
    DeviceLists lists;
    // The old drive carries the same "480 Mb/s" text as the stick but has no numeric speed among
    // the drives below. That pair shows that the warning follows the number and not the displayed
    // text.
    lists.usb = {{1, QStringLiteral("Stick"), QStringLiteral("SanDisk"), QStringLiteral("480 Mb/s")},
        {2, QStringLiteral("SSD"), QStringLiteral("Samsung"), QStringLiteral("10 Gb/s")},
        {3, QStringLiteral("Old drive"), QStringLiteral("WD"), QStringLiteral("480 Mb/s")}};
    lists.drives = {{1, QStringLiteral("Stick"), 0, 0, 480.0}, {2, QStringLiteral("SSD"), 0, 0, 10000.0},
        {3, QStringLiteral("Old drive"), 0, 0, std::nullopt}};
    const auto groups = deviceGroups(lists);
    // A slow drive's detail gives way to the warning text, so the vendor "SanDisk" is not shown
    // there; the other two rows keep their vendor.
    EXPECT_EQ(rowOf(groups, usb, 0).detail, QStringLiteral("Drive on a USB 2 connection"));
    EXPECT_TRUE(rowOf(groups, usb, 0).valueWarns);
    EXPECT_EQ(rowOf(groups, usb, 1).detail, QStringLiteral("Samsung"));
    EXPECT_FALSE(rowOf(groups, usb, 1).valueWarns);
    // Unknown link speed: not called slow.
    EXPECT_EQ(rowOf(groups, usb, 2).detail, QStringLiteral("WD"));
    EXPECT_FALSE(rowOf(groups, usb, 2).valueWarns);
}

TEST(DevicesPageTest, RowsReadAsTheirKindSays)
{
    DeviceLists lists;
    // The display looks 1800 wide, is rendered 3600 wide and has a panel 3024 wide. Rendered and
    // panel widths differ, which is the case the "scaled" wording and the tooltip describe.
    lists.displays = {display(1800, 1169, 3600, 3024, 1964)};
    lists.bluetooth = {{QStringLiteral("aa"), QStringLiteral("Magic Trackpad"), BluetoothKind::trackpad, std::nullopt},
        {QStringLiteral("bb"), QStringLiteral("MX Keys"), BluetoothKind::keyboard, 64}};
    lists.accessories = {{QStringLiteral("Mouse"), 40, true}};
    // The two flags stand for input and output, in that order: true, false must read "Input" and
    // true, true "Input and output". The four devices also differ in transport, which gives the
    // value text and a different symbol for each.
    lists.audio = {{QStringLiteral("USB Mic"), AudioTransport::usb, true, false},
        {QStringLiteral("Headset"), AudioTransport::bluetooth, true, true},
        {QStringLiteral("Monitor"), AudioTransport::hdmi, false, true},
        {QStringLiteral("Speakers"), AudioTransport::builtIn, false, true}};
    // The first size is the total and the second the free space, counted in decimal units:
    // 500'000'000'000 bytes read as 500.0 GB. The network volume has no file system name, so its
    // detail starts with the location instead of an empty part.
    lists.volumes = {{QStringLiteral("/"), QStringLiteral("Root"), QStringLiteral("ext4"), 500'000'000'000ULL,
                         200'000'000'000ULL, VolumeLocation::internal},
        {QStringLiteral("/mnt/nas"), QStringLiteral("nas"), std::nullopt, 2'000'000'000'000ULL, 1'000'000'000'000ULL,
            VolumeLocation::network}};
    const auto groups = deviceGroups(lists);

    const auto scaled = rowOf(groups, displays);
    EXPECT_EQ(scaled.detail, QStringLiteral("Looks like 1800 × 1169 · scaled"));
    EXPECT_EQ(scaled.tooltip, QStringLiteral("Rendered at 3600 × 2338 for a 3024 × 1964 panel"));
    EXPECT_EQ(scaled.symbol, QStringLiteral("laptopcomputer"));
    // Changing the lists leaves the groups computed above as they were, so the later checks still
    // see the first display. With no native size there is nothing to compare the rendering with:
    // no "scaled" and no tooltip.
    lists.displays = {display(1920, 1080, 1920, std::nullopt, std::nullopt)};
    EXPECT_EQ(rowOf(deviceGroups(lists), displays).detail, QStringLiteral("Looks like 1920 × 1080"));
    EXPECT_TRUE(rowOf(deviceGroups(lists), displays).tooltip.isEmpty());

    EXPECT_EQ(rowOf(groups, bluetooth, 0).detail, QStringLiteral("Trackpad"));
    // A device that reports no battery has no value at all, rather than an empty text or 0%.
    EXPECT_EQ(rowOf(groups, bluetooth, 0).value, std::nullopt);
    EXPECT_EQ(rowOf(groups, bluetooth, 1).value, QStringLiteral("Battery 64%"));
    EXPECT_EQ(rowOf(groups, accessories).detail, QStringLiteral("Charging"));
    EXPECT_EQ(rowOf(groups, accessories).value, QStringLiteral("40%"));

    const QList<std::tuple<QString, QString, QString>> audioRows{
        {QStringLiteral("mic"), QStringLiteral("Input"), QStringLiteral("USB")},
        {QStringLiteral("headphones"), QStringLiteral("Input and output"), QStringLiteral("Bluetooth")},
        {QStringLiteral("display"), QStringLiteral("Output"), QStringLiteral("HDMI")},
        {QStringLiteral("speaker.wave.2"), QStringLiteral("Output"), QStringLiteral("Built-in")}};
    for (int i = 0; i < audioRows.size(); ++i) {
        const auto row = rowOf(groups, audio, i);
        // The three fields are compared as one tuple, and the index is printed because a mismatch
        // alone would not say which device failed.
        EXPECT_EQ(std::tie(row.symbol, *row.detail, *row.value), audioRows[i]) << i;
    }

    EXPECT_EQ(rowOf(groups, storage, 0).detail, QStringLiteral("ext4 · Internal · 500.0 GB"));
    EXPECT_EQ(rowOf(groups, storage, 0).value, QStringLiteral("200.0 GB free"));
    EXPECT_EQ(rowOf(groups, storage, 0).symbol, QStringLiteral("internaldrive"));
    EXPECT_EQ(rowOf(groups, storage, 1).detail, QStringLiteral("Network · 2.00 TB"));
    EXPECT_EQ(rowOf(groups, storage, 1).symbol, QStringLiteral("externaldrive"));
}

TEST(DevicesPageTest, OnlyEjectableListedExternalVolumesGetEjectControls)
{
    DeviceLists lists;
    // Three cases: a volume missing from the external list below, one listed as ejectable, and one
    // listed with the flag off. Being external is therefore not enough for a row to get controls.
    lists.volumes = {{QStringLiteral("/"), QStringLiteral("Root"), {}, 1, 1, VolumeLocation::internal},
        {QStringLiteral("/media/u/Stick"), QStringLiteral("Stick"), {}, 1, 1, VolumeLocation::external},
        {QStringLiteral("/media/u/Card"), QStringLiteral("Card"), {}, 1, 1, VolumeLocation::external}};
    lists.externalVolumes
        = {{QStringLiteral("/media/u/Stick"), QStringLiteral("Stick"), 1, 1, QStringLiteral("/dev/sdb1"), true},
            {QStringLiteral("/media/u/Card"), QStringLiteral("Card"), 1, 1, QStringLiteral("/dev/mmc"), false}};
    const auto groups = deviceGroups(lists);
    EXPECT_FALSE(rowOf(groups, storage, 0).ejectable);
    // Asserted rather than expected, because the next line dereferences the optional. The device
    // path exists only in the external list, so finding it proves that the row took its volume
    // from there.
    ASSERT_TRUE(rowOf(groups, storage, 1).ejectable);
    EXPECT_EQ(rowOf(groups, storage, 1).ejectable->device, QStringLiteral("/dev/sdb1"));
    EXPECT_FALSE(rowOf(groups, storage, 2).ejectable);
}

namespace {

// Counts the controls made and what they were asked.
class CountingEjectControls final : public VolumeEjectControls
{
public:
    // The counter belongs to the caller and goes up once per object, so it counts how often the
    // page asks for a set of controls, not how many buttons it makes.
    explicit CountingEjectControls(int &made) { ++made; }
    QWidget *makeButton(const ExternalVolume &, QWidget *parent) override
    {
        return new QLabel(QStringLiteral("Eject"), parent);
    }
    QWidget *makeResult(const ExternalVolume &, QWidget *parent) override { return new QWidget(parent); }
    void prune(const QList<ExternalVolume> &) override { }
};

} // namespace

TEST(DevicesPageTest, EmptyGroupsSayNoneConnectedAndTheInventoryRunsOnlyWhileShown)
{
    DevicesFixture fixture;
    int made = 0;
    // The page gets a factory instead of finished controls, so it can make a new set when it needs
    // one. The counter is captured by reference and is declared before the page, so it outlives
    // it.
    DevicesPage page(fixture.devices, *fixture.disk, nullptr,
        [&made] { return std::make_unique<CountingEjectControls>(made); });
    page.resize(900, 700);
    page.refreshNow();
    const auto views = page.groupsView().groupViews();
    // Asserted because the views are indexed by Group further down.
    ASSERT_EQ(views.size(), 6);
    for (const DeviceGroupView *group : views) {
        EXPECT_TRUE(group->showsEmptyText()) << qPrintable(group->model().title);
        EXPECT_EQ(group->countText(), QStringLiteral("0"));
    }
    // Refreshing a hidden page must not register it with the monitor: the inventory has no client
    // until the page is shown.
    EXPECT_EQ(fixture.devices.clientCount(DeviceMonitor::Scope::inventory), 0);

    page.show();
    EXPECT_EQ(fixture.devices.clientCount(DeviceMonitor::Scope::inventory), 1);
    EXPECT_EQ(fixture.disk->externalVolumes().listViewers(), 1);
    EXPECT_EQ(made, 1);

    // Of the five lists, the second is the one that fills the USB group.
    fixture.readers->set({{}, {{7, QStringLiteral("Keyboard"), std::nullopt, QStringLiteral("12 Mb/s")}}, {}, {}, {}});
    // The stop takes away the one client the page holds and the start puts it back, so the count
    // is 1 again and the page's own stop on hiding still balances.
    fixture.devices.stop(DeviceMonitor::Scope::inventory);
    fixture.devices.start(DeviceMonitor::Scope::inventory); // reads again at once
    // The new reading does not arrive within the call, so the test spins until the monitor has it
    // and then refreshes the page by hand.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fixture.devices.usb().isEmpty(); }));
    page.refreshNow();
    // These are the view pointers taken before the page was shown, so the check also requires a
    // refresh to update the group views in place.
    EXPECT_FALSE(views[usb]->showsEmptyText());
    EXPECT_EQ(views[usb]->countText(), QStringLiteral("1"));
    ASSERT_EQ(views[usb]->rowViews().size(), 1);
    EXPECT_EQ(views[usb]->rowViews()[0]->valueText(), QStringLiteral("12 Mb/s"));

    page.hide();
    // Hiding has to give back both registrations, the inventory and the volume list, and drop the
    // eject controls. A registration left behind would keep the readings going for a page nobody
    // sees.
    EXPECT_EQ(fixture.devices.clientCount(DeviceMonitor::Scope::inventory), 0);
    EXPECT_EQ(fixture.disk->externalVolumes().listViewers(), 0);
    EXPECT_EQ(page.ejectControls(), nullptr);

    // Shown again: a fresh ejection state.
    page.show();
    EXPECT_EQ(made, 2);
    EXPECT_EQ(fixture.devices.clientCount(DeviceMonitor::Scope::inventory), 1);
}

// The storage rows' eject controls stay while the row shows the same volume,
// whatever its free space does; another volume gets its own.
TEST(DevicesPage, EjectControlsOutliveFreeSpaceChanges)
{
    DeviceGroupView group;
    int made = 0;
    // Called when a row needs new widgets. It returns a pair of them, both children of the parent
    // it is given, so Qt deletes them along with that parent.
    group.setEjectWidgets([&made](const ExternalVolume &, QWidget *parent) {
        ++made;
        return std::make_pair(new QWidget(parent), new QWidget(parent));
    });
    // The name also serves as row id and as the end of the mount path, so a new name means a new
    // volume. The free space goes into both the value text and the volume itself, as it would in a
    // real reading.
    const auto model = [](const QString &name, std::uint64_t available) {
        DeviceRowModel row;
        row.id = name;
        row.name = name;
        row.value = QString::number(available);
        row.ejectable = ExternalVolume{QStringLiteral("/media/a/") + name, name, 64, available, QStringLiteral("/dev/sdb1"), true};
        return DeviceGroupModel{QStringLiteral("Storage"), {row}};
    };
    group.setModel(model(QStringLiteral("Stick"), 32));
    ASSERT_EQ(made, 1);
    group.setModel(model(QStringLiteral("Stick"), 16));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(group.rowViews().first()->valueText(), QStringLiteral("16"));
    // The device path is still /dev/sdb1, yet the count must rise: a different volume on the same
    // device does not inherit the controls of the previous one.
    group.setModel(model(QStringLiteral("Card"), 16));
    EXPECT_EQ(made, 2);
}
