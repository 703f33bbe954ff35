#include "Monitors/System/MachineExtras.h"
#include "Readings/MachineInfo.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::fixtureRoot;

TEST(MachineInfo, ReadsALaptop)
{
    const SysRoot root = fixtureRoot("machine-laptop");
    const MachineInfo info = MachineInfo::read(root, UserAccount{"ada", "Ada  King Lovelace", "/home/ada"}, 8);
    EXPECT_EQ(info.modelName, QString("ThinkPad X1 Carbon Gen 11"));
    EXPECT_EQ(info.vendor, QString("LENOVO"));
    EXPECT_EQ(info.chip, QString("13th Gen Intel(R) Core(TM) i7-1365U"));
    EXPECT_EQ(info.coreCount, 6);
    EXPECT_EQ(info.performanceCores, 2);
    EXPECT_EQ(info.efficiencyCores, 4);
    EXPECT_EQ(info.memoryBytes, 32617144ull * 1024);
    EXPECT_EQ(info.serialNumber, QString("PF3ABC12"));
    EXPECT_EQ(info.systemVersion, QString("Debian GNU/Linux 12 (6.1.0-18-amd64)"));
    EXPECT_EQ(info.computerName, QString("Ada's \"Laptop\""));
    EXPECT_EQ(info.fileSystem, QString("EXT4"));
    EXPECT_EQ(info.userShortName, QString("ada"));
    EXPECT_EQ(info.userFullName, QString("Ada  King Lovelace"));
    EXPECT_EQ(info.userInitials(), QString("AK"));
    EXPECT_EQ(info.userImagePath, root.path("/var/lib/AccountsService/icons/ada"));
    EXPECT_EQ(info.symbol(), QString("laptopcomputer"));
    EXPECT_EQ(MachineInfo::bootDate(root), QDateTime::fromSecsSinceEpoch(1765700000, Qt::UTC));

    EXPECT_EQ(MachineExtras::cameras(root), QStringList{"Integrated Camera: Integrated C"});
    EXPECT_EQ(MachineExtras::cardReaders(root), (QStringList{"SD card slot", "Generic USB3.0 Card Reader"}));
}

TEST(MachineInfo, ReadsADesktop)
{
    const SysRoot root = fixtureRoot("machine-desktop");
    const MachineInfo info = MachineInfo::read(root, UserAccount{"bob", "", "/home/bob"}, 4);
    EXPECT_EQ(info.coreCount, 2); // hyperthreads count once
    EXPECT_FALSE(info.performanceCores);
    EXPECT_FALSE(info.efficiencyCores);
    EXPECT_FALSE(info.serialNumber); // root only
    EXPECT_EQ(info.systemVersion, QString("Fedora Linux 40 (6.8.9-300.fc40.x86_64)")); // /usr/lib/os-release
    EXPECT_EQ(info.computerName, QString("workstation")); // empty pretty name
    EXPECT_EQ(info.fileSystem, QString("BTRFS"));         // the later mount at "/" is in effect
    EXPECT_EQ(info.userFullName, QString("bob"));         // no full name: the short name
    EXPECT_EQ(info.userInitials(), QString("B"));
    EXPECT_EQ(info.userImagePath, root.path("/home/bob/.face"));
    EXPECT_EQ(info.symbol(), QString("desktopcomputer"));
    EXPECT_FALSE(MachineInfo::bootDate(root)); // btime 0

    // One webcam with two capture nodes counts once; readers are named once.
    EXPECT_EQ(MachineExtras::cameras(root), QStringList{"HD Pro Webcam C920"});
    EXPECT_EQ(MachineExtras::cardReaders(root), QStringList{"Multi-Card Reader"});
}

TEST(MachineInfo, ReadsAVirtualMachineWithoutFirmwareFacts)
{
    const SysRoot root = fixtureRoot("machine-vm");
    const MachineInfo info = MachineInfo::read(root, std::nullopt, 3);
    EXPECT_FALSE(info.modelName);
    EXPECT_FALSE(info.vendor);
    EXPECT_FALSE(info.chassisType);
    EXPECT_EQ(info.chip, QString("QEMU Virtual CPU version 2.5+"));
    EXPECT_EQ(info.coreCount, 3); // no topology: the processor count
    EXPECT_EQ(info.systemVersion, QString("Linux"));
    EXPECT_FALSE(info.computerName);
    EXPECT_FALSE(info.fileSystem);
    EXPECT_EQ(info.userFullName, QString());
    EXPECT_EQ(info.userInitials(), QString());
    EXPECT_FALSE(info.userImagePath);
    EXPECT_EQ(info.symbol(), QString("desktopcomputer"));
    EXPECT_FALSE(MachineInfo::bootDate(root));
    EXPECT_TRUE(MachineExtras::cameras(root).isEmpty());
    EXPECT_TRUE(MachineExtras::cardReaders(root).isEmpty());
}

TEST(MachineInfo, SymbolAndInitials)
{
    struct SymbolCase
    {
        std::optional<int> chassis;
        std::optional<QString> model;
        const char *expected;
    };
    for (const SymbolCase &c : QList<SymbolCase>{
             {9, QString("Latitude 7440"), "laptopcomputer"},
             {31, std::nullopt, "laptopcomputer"}, // convertible
             {3, QString("ThinkBook Tower"), "desktopcomputer"}, // the chassis decides
             {std::nullopt, QString("MacBookAir10,1"), "laptopcomputer"},
             {std::nullopt, QString("Mac mini"), "desktopcomputer"},
             {std::nullopt, std::nullopt, "desktopcomputer"},
         }) {
        MachineInfo info;
        info.chassisType = c.chassis;
        info.modelName = c.model;
        EXPECT_EQ(info.symbol(), QString(c.expected)) << c.model.value_or("-").toStdString();
    }

    for (const auto &[name, initials] : QList<std::pair<QString, QString>>{
             {"ada  king lovelace", "AK"}, {"ada", "A"}, {"", ""}, {"  ", ""}, {"élodie durand", "ÉD"},
             // One character a reader sees, however many code units it takes.
             {"e\u0301lodie durand", "E\u0301D"}, {"\U0001D504da \U0001D505yron", "\U0001D504\U0001D505"},
             {"\U0001F469\U0001F3FD\u200D\U0001F4BB dev", "\U0001F469\U0001F3FD\u200D\U0001F4BBD"}}) {
        MachineInfo info;
        info.userFullName = name;
        EXPECT_EQ(info.userInitials(), initials) << name.toStdString();
    }
}

TEST(MachineFacts, ParsesTextSources)
{
    EXPECT_EQ(fullNameFromGecos("Ada Lovelace,Room 1,555-0100,,"), QString("Ada Lovelace"));
    EXPECT_EQ(fullNameFromGecos(""), QString());

    const QMap<QString, QString> release = parseOsRelease(
        "# comment\nNAME=\"Debian \\\"GNU\\\"/Linux\"\nVERSION_ID='12'\nID=debian\nbroken line\n");
    EXPECT_EQ(release.value("NAME"), QString("Debian \"GNU\"/Linux"));
    EXPECT_EQ(release.value("VERSION_ID"), QString("12"));
    EXPECT_EQ(release.value("ID"), QString("debian"));
    EXPECT_EQ(release.size(), 3);

    for (const auto &[name, reader] : QList<std::pair<QString, bool>>{{"Generic USB3.0 Card Reader", true},
                                                                     {"USB2.0-CRW CardReader", true},
                                                                     {"Transcend microSD", true},
                                                                     {"Multi-Card", true},
                                                                     {"SD Reader", true},
                                                                     {"USB Receiver", false}})
        EXPECT_EQ(MachineExtras::isCardReaderName(name), reader) << name.toStdString();

    // An account name that would leave the icons folder is not used.
    const SysRoot root = fixtureRoot("machine-laptop");
    EXPECT_EQ(findUserPicture(root, UserAccount{"../icons/ada", "", "/nowhere"}), std::nullopt);
}

TEST(MachineExtras, LanguageAndRegion)
{
    const QLocale portugal(QLocale::Portuguese, QLocale::Portugal);
    const auto pairs = MachineExtras::languageRegion(portugal, {"pt-PT", "en-US"}, QTimeZone("Europe/Lisbon"));
    QStringList labels;
    for (const auto &pair : pairs)
        labels << pair.first;
    EXPECT_EQ(labels, (QStringList{"Language", "Region", "Time zone", "Currency", "Measurement system",
                                   "First day of week"}));
    EXPECT_EQ(pairs[0].second, QString("Português europeu"));
    EXPECT_EQ(pairs[1].second, QString("Portugal"));
    EXPECT_TRUE(pairs[2].second.endsWith(" (Europe/Lisbon)")) << pairs[2].second.toStdString();
    EXPECT_GT(pairs[2].second.size(), QString(" (Europe/Lisbon)").size());
    EXPECT_TRUE(pairs[3].second.endsWith(QString::fromUtf8(" · EUR"))) << pairs[3].second.toStdString();
    EXPECT_EQ(pairs[4].second, QString("Metric"));
    EXPECT_EQ(pairs[5].second, QString("Domingo")); // Portugal starts its weeks on Sunday

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const auto american = MachineExtras::languageRegion(us, {}, QTimeZone("UTC"));
    EXPECT_EQ(american[0].first, QString("Region")); // no preferred language: left out
    EXPECT_EQ(american[1].second, QString("UTC"));
    EXPECT_EQ(american[3].second, QString("US"));
    EXPECT_EQ(american[4].second, QString("Sunday"));
}

// This machine: only what every Linux has.
TEST(MachineInfo, ReadsThisMachine)
{
    const MachineInfo &info = MachineInfo::shared();
    EXPECT_EQ(&info, &MachineInfo::shared());
    EXPECT_GE(info.coreCount, 1);
    EXPECT_GT(info.memoryBytes, 0u);
    EXPECT_FALSE(info.systemVersion.isEmpty());
    EXPECT_TRUE(info.fileSystem.has_value());
    EXPECT_FALSE(info.userShortName.isEmpty());
    EXPECT_FALSE(info.userFullName.isEmpty());
    const auto boot = MachineInfo::bootDate();
    ASSERT_TRUE(boot);
    EXPECT_LT(*boot, QDateTime::currentDateTimeUtc());
    MachineExtras::cameras();
    MachineExtras::cardReaders();
}
