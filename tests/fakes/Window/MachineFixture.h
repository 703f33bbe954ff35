/*
 * Describes one invented laptop at one fixed moment, in layers: the machine's facts go into a
 * snapshot, and the snapshot's sections go into a diagnostic report with statuses, processes and
 * events. The personal strings are literals repeated in the list of planted identifiers, so a
 * change to one has to be made in both places. A clipboard that records its copies lets a test
 * inspect the text that would have left the window.
 */
#pragma once

#include "History/ProblemEvent.h"
#include "UI/Window/Computer/DiagnosticReport.h"
#include "UI/Window/Computer/MachineSummary.h"
#include "UI/Window/TextClipboard.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

namespace Orlicat::MachineFixture {

// One laptop with every identifier planted, so that a test can look for each
// of them in a copy without identifiers.
inline QDateTime now()
{
    // A fixed UTC time keeps dates and durations in the output the same on every run and in every
    // time zone.
    return QDateTime(QDate(2026, 5, 14), QTime(12, 34, 56), QTimeZone::utc());
}

inline MachineInfo info()
{
    MachineInfo info;
    info.modelName = QStringLiteral("ThinkPad X1 Carbon Gen 11");
    info.vendor = QStringLiteral("LENOVO");
    info.chassisType = 10;
    info.chip = QStringLiteral("13th Gen Intel(R) Core(TM) i7-1365U");
    info.coreCount = 10;
    // The two kinds of core add up to the total above: 2 + 8 = 10.
    info.performanceCores = 2;
    info.efficiencyCores = 8;
    // Exactly 32 GiB: 32 × 1024 × 1024 × 1024 bytes.
    info.memoryBytes = 34359738368ULL;
    info.serialNumber = QStringLiteral("PF3XK2QZ");
    info.systemVersion = QStringLiteral("Debian GNU/Linux 12 (6.1.0-18-amd64)");
    info.computerName = QStringLiteral("marta-thinkpad");
    info.fileSystem = QStringLiteral("EXT4");
    info.userFullName = QStringLiteral("Marta Quintela");
    info.userShortName = QStringLiteral("marta");
    return info;
}

inline MachineSnapshot snapshot()
{
    MachineSnapshot s;
    s.info = info();
    s.now = now();
    // An uptime of 3 days, 4 hours and 5 minutes, which puts the boot at 08:29:56 UTC on 11 May
    // 2026.
    s.bootDate = now().addSecs(-(3 * 86400 + 4 * 3600 + 5 * 60));
    s.storage.volumeName = QStringLiteral("Marta Data");
    // Decimal sizes, unlike the memory: 512 GB in all with 128 GB available, so a quarter is free
    // and 75% is used.
    s.storage.totalBytes = 512'000'000'000ULL;
    s.storage.availableBytes = 128'000'000'000ULL;
    s.battery.hasBattery = true;
    s.battery.hasPercent = true;
    s.battery.percent = 81;
    s.battery.extras.cycleCount = 212;
    s.battery.extras.healthPercent = 93.4;
    s.battery.extras.designCapacity = 3950;
    s.battery.externalPower = true;
    s.battery.adapterWatts = 65;
    s.battery.state = QStringLiteral("Charging \u00B7 12.5 W");
    s.screens = {{QStringLiteral("eDP-1"), QStringLiteral("BOE 0x0BCA"), QRect(0, 0, 1280, 800), 2, 60}};
    s.gpuName = QStringLiteral("Intel Iris Xe Graphics");
    s.network.connection
        = {true, QStringLiteral("Wi-Fi"), QStringLiteral("Quintela Home 5G"), QStringLiteral("wlp0s20f3")};
    s.network.publicIPEnabled = true;
    // Both public addresses come from ranges reserved for documentation, so they point at no real
    // host.
    s.network.publicIPv4 = QStringLiteral("203.0.113.45");
    s.network.publicIPv6 = QStringLiteral("2001:db8::45");
    NetworkDetails &d = s.network.details;
    d.ipv4 = QStringLiteral("192.168.1.23");
    d.subnetMask = QStringLiteral("255.255.255.0");
    d.gateway = QStringLiteral("192.168.1.1");
    // The same address as the gateway, so a single entry in plantedIdentifiers() covers both
    // fields.
    d.dnsServers = {QStringLiteral("192.168.1.1")};
    d.searchDomains = {QStringLiteral("quintela.lan")};
    d.ipv6 = QStringLiteral("2001:db8:1::23");
    d.macAddress = QStringLiteral("3c:22:fb:a1:b2:c3");
    d.mtu = 1500;
    d.vpns = {QStringLiteral("Office VPN")};
    WiFiLink link;
    link.rssi = -52;
    link.rate = 866.7;
    link.channel = 36;
    // Matches channel 36 in the 5 GHz band: 5000 + 5 × 36 = 5180 MHz.
    link.frequencyMHz = 5180;
    link.channelWidth = QStringLiteral("80 MHz");
    link.band = QStringLiteral("5 GHz");
    link.standard = QStringLiteral("802.11ac");
    s.live.wifi = link;
    // The phone's camera is named after its owner.
    s.live.cameras = {QStringLiteral("Integrated Camera"), QStringLiteral("Marta's Pixel Camera")};
    s.region = {{QStringLiteral("Language"), QStringLiteral("English (United States)")},
        {QStringLiteral("Time zone"), QStringLiteral("Europe/Lisbon")}};
    return s;
}

// Builds an event from its start and an optional length. Without a length the end stays unset,
// which is how an ongoing problem is expressed. With one, the end is cut to whole seconds while
// warningSeconds keeps the fraction: 90.5 ends the event 90 s after its start but records 90.5.
inline ProblemEvent event(qint64 id, Pillar pillar, AlertLevel level, const QDateTime &start,
    std::optional<double> seconds, const QString &title, std::optional<QString> culprit = std::nullopt)
{
    ProblemEvent e;
    e.id = id;
    e.pillar = pillar;
    e.level = level;
    e.startedAt = start;
    if (seconds) {
        e.endedAt = start.addSecs(qint64(*seconds));
        e.warningSeconds = *seconds;
    }
    e.title = title;
    e.culprit = std::move(culprit);
    return e;
}

inline ProcessUsage process(qint32 pid, const QString &name, double cpu, quint64 memory)
{
    ProcessUsage p;
    p.id = pid;
    p.name = name;
    p.cpuPercent = cpu;
    p.memoryBytes = memory;
    return p;
}

// The report of the fixture laptop: two statuses, three processes, one
// ongoing and one finished event; the home folder and both volume names
// turn up in its lines.
inline DiagnosticReport report()
{
    DiagnosticReport r;
    r.version = QStringLiteral("1.0 (7)");
    r.date = now();
    r.zone = QTimeZone::utc();
    // Built from the full snapshot, so the planted identifiers go in unredacted and removing them
    // is left to the code under test.
    r.machine = MachineSummary::sections(snapshot());
    PillarStatus network;
    network.pillar = Pillar::network;
    network.summary = QStringLiteral("Stable \u00B7 18 ms");
    PillarStatus disk;
    disk.pillar = Pillar::disk;
    disk.level = AlertLevel::warning;
    // This volume's name begins with the other volume's name. Replacing "Marta Data" first would
    // leave a stray "Backup" behind, so the line shows whether longer names are handled before
    // shorter ones.
    disk.summary = QStringLiteral("Marta Data Backup is almost full");
    r.statuses = {network, disk};
    // The memory sizes sit on a unit boundary: the first is exactly 1 GiB, the second one byte
    // less, and the third exactly 50 MiB.
    r.processes = {process(10, QStringLiteral("firefox-esr"), 12.5, 1073741824ULL),
        process(11, QStringLiteral("code"), 30.25, 1073741823ULL),
        process(12, QStringLiteral("pipewire"), 0.4, 52428800ULL)};
    // The first event has no length and is still going on, 10 minutes after it began. The second
    // began two hours before now, at 10:34:56, and ended 90 s later at 10:36:26. Its culprit is a
    // path under the home folder, so the user name turns up there as well.
    r.events = {event(2, Pillar::disk, AlertLevel::warning, now().addSecs(-600), std::nullopt,
                    QStringLiteral("Marta Data is almost full")),
        event(1, Pillar::cpu, AlertLevel::critical, now().addSecs(-7200), 90, QStringLiteral("The processor is busy"),
            QStringLiteral("/home/marta/.local/bin/sync"))};
    r.homePath = QStringLiteral("/home/marta");
    r.volumeNames = {QStringLiteral("Marta Data"), QStringLiteral("Marta Data Backup")};
    return r;
}

// Every identifier the fixture planted.
inline QStringList plantedIdentifiers()
{
    // Some entries contain others: "marta" is also part of the computer name and the home path, so
    // a copy that keeps either one fails the search for the short name too. "Marta Data" likewise
    // catches the backup volume.
    return {QStringLiteral("marta-thinkpad"), QStringLiteral("Marta Quintela"), QStringLiteral("marta"),
        QStringLiteral("PF3XK2QZ"), QStringLiteral("3c:22:fb:a1:b2:c3"), QStringLiteral("192.168.1.23"),
        QStringLiteral("192.168.1.1"), QStringLiteral("255.255.255.0"), QStringLiteral("203.0.113.45"),
        QStringLiteral("2001:db8::45"), QStringLiteral("2001:db8:1::23"), QStringLiteral("quintela.lan"),
        QStringLiteral("Quintela Home 5G"), QStringLiteral("Marta Data"), QStringLiteral("/home/marta"),
        QStringLiteral("Office VPN"), QStringLiteral("Marta's Pixel Camera")};
}

// Keeps what was copied.
class RecordingClipboard final : public TextClipboard
{
public:
    // Appends instead of replacing, so a test can check how many copies were made and in what
    // order, repeats included.
    void copy(const QString &text) override { copies.append(text); }
    QStringList copies;
};

} // namespace Orlicat::MachineFixture
