// The diagnostic report: its text in English and Portuguese with and without
// identifiers, what redaction replaces, and the worker that builds it.

#include "UI/Window/Computer/DiagnosticReport.h"
#include "Alerts/Pillar.h"
#include "Core/DisplayText.h"
#include "Core/Format.h"
#include "Settings/SettingsEnums.h"
#include "fakes/Window/MachineFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace Orlicat;

namespace {

// Formats in UTC, so the expected text does not depend on the time zone of the machine running the
// tests. The order and wording of the parts follow the current language.
QString dateText(const QDateTime &date)
{
    return Format::dateWithSkeleton(date, QStringLiteral("yMMMdjm"), QTimeZone::utc());
}

// Looks the text up at the time of the call, so the result follows the language in force. Context
// and source must match the ones the application uses; without a translation Qt returns the source
// text, which is why the same helper serves the English test.
QString t(const char *context, const char *source)
{
    return QCoreApplication::translate(context, source);
}

// The report's lines after the machine block, in the current language.
QString tail(bool redacted)
{
    using MachineFixture::now;
    const QString dot = QStringLiteral(" \u00B7 ");
    // The status names "Marta Data Backup" and the event below "Marta Data", and one name contains
    // the other. Replacing the shorter one first would leave "Disk Backup" in the status line.
    const QString disk = redacted ? t("DiskMonitor", "Disk") : QStringLiteral("Marta Data Backup");
    const QString diskEvent = redacted ? t("DiskMonitor", "Disk") : QStringLiteral("Marta Data");
    const QString home = redacted ? QStringLiteral("~") : QStringLiteral("/home/marta");
    // Builds the expected blocks in the order the report prints them: status, processes by CPU,
    // processes by memory, events. Headings, pillar names and levels go through the translation,
    // while sentences such as "is almost full" are fixed fixture text and stay English in both
    // languages. The two process blocks are sorted separately: code leads by CPU with 30.2%,
    // firefox-esr by memory with 1.0 GB. Events run from newest to oldest, and a finished one
    // shows its length where the other says "ongoing".
    return t("DiagnosticReport", "Current status").toUpper() + QLatin1Char('\n') + casualName(Pillar::network)
        + QStringLiteral(": ") + label(AlertLevel::normal) + dot + QStringLiteral("Stable \u00B7 18 ms\n")
        + casualName(Pillar::disk) + QStringLiteral(": ") + label(AlertLevel::warning) + dot + disk
        + QStringLiteral(" is almost full\n\n") + t("DiagnosticReport", "Top processes by CPU").toUpper()
        + QStringLiteral("\ncode: ") + Format::number(30.2, 1) + QStringLiteral("%\nfirefox-esr: ")
        + Format::number(12.5, 1) + QStringLiteral("%\npipewire: ") + Format::number(0.4, 1) + QStringLiteral("%\n\n")
        + t("DiagnosticReport", "Top processes by memory").toUpper() + QStringLiteral("\nfirefox-esr: ")
        + Format::number(1, 1) + QStringLiteral(" GB\ncode: ") + Format::number(1024, 0)
        + QStringLiteral(" MB\npipewire: 50 MB\n\n") + t("DiagnosticReport", "Recent events").toUpper()
        + QLatin1Char('\n') + dateText(now().addSecs(-600)) + dot + casualName(Pillar::disk) + dot
        + label(AlertLevel::warning) + dot + t("DiagnosticReport", "ongoing") + dot + diskEvent
        + QStringLiteral(" is almost full\n") + dateText(now().addSecs(-7200)) + dot + casualName(Pillar::cpu) + dot
        + label(AlertLevel::critical) + dot + Format::span(90) + dot + QStringLiteral("The processor is busy (") + home
        + QStringLiteral("/.local/bin/sync)");
}

} // namespace

TEST(DiagnosticReportTest, EnglishTextWithAndWithoutIdentifiers)
{
    const DiagnosticReport report = MachineFixture::report();
    // Written out in full, including the narrow no-break space (U+202F) before PM, which looks
    // like an ordinary space but does not compare equal to one.
    const QString header = QStringLiteral("Orlicat 1.0 (7)\nMay 14, 2026, 12:34\u202FPM\n\n");
    // The two flags run in opposite directions: text(true) removes identifiers, while
    // plainText(..., true) keeps them. That is why each comparison passes opposite values.
    EXPECT_EQ(
        report.text(false), header + InfoItem::plainText(report.machine, true) + QStringLiteral("\n\n") + tail(false));
    EXPECT_EQ(
        report.text(true), header + InfoItem::plainText(report.machine, false) + QStringLiteral("\n\n") + tail(true));
    // The figures as written out, so that a change of the helpers shows here too.
    EXPECT_TRUE(tail(false).contains(QStringLiteral("code: 30.2%\nfirefox-esr: 12.5%")));
    // Memory is not always raised to the next unit: 1024 MB stays "1,024 MB" while firefox-esr
    // reads "1.0 GB".
    EXPECT_TRUE(tail(false).contains(QStringLiteral("firefox-esr: 1.0 GB\ncode: 1,024 MB\npipewire: 50 MB")));
    // The event lasted 90 seconds and reads "1 min", so the span is cut down to whole minutes and
    // not rounded up.
    EXPECT_TRUE(
        tail(true).endsWith(QStringLiteral("Processor · Critical · 1 min · The processor is busy (~/.local/bin/sync)")));
    EXPECT_TRUE(tail(true).contains(QStringLiteral("Disk: Attention · Disk is almost full\n")));
}

TEST(DiagnosticReportTest, PortugueseTextWithAndWithoutIdentifiers)
{
    // Has to come before the report is made, because the machine block is built from labels in the
    // language of that moment. It goes out of scope with the test, so the following tests do not
    // inherit Portuguese.
    const TestSupport::ScopedLanguage portuguese(QLocale(QLocale::Portuguese, QLocale::Portugal));
    const DiagnosticReport report = [] {
        DiagnosticReport r = MachineFixture::report();
        r.machine = MachineSummary::sections(MachineFixture::snapshot()); // labels in Portuguese
        return r;
    }();
    const QString header
        = QStringLiteral("Orlicat 1.0 (7)\n") + dateText(MachineFixture::now()) + QStringLiteral("\n\n");
    // Both variants run against the same report, so asking for one must not change what the other
    // returns.
    for (const bool redact : {false, true}) {
        EXPECT_EQ(report.text(redact),
            header + InfoItem::plainText(report.machine, !redact) + QStringLiteral("\n\n") + tail(redact));
    }
    // Figures written out again, here with the decimal comma. The comparison above takes its
    // numbers from the same Format helpers as the report and would not notice if they ignored the
    // language.
    EXPECT_TRUE(report.text(false).contains(QStringLiteral("firefox-esr: 12,5%")));
    EXPECT_TRUE(report.text(false).contains(QStringLiteral("firefox-esr: 1,0 GB")));
    EXPECT_TRUE(
        report.text(false).contains(casualName(Pillar::network) + QStringLiteral(": ") + label(AlertLevel::normal)));
}

TEST(DiagnosticReportTest, WithoutIdentifiersNothingPlantedSurvives)
{
    const QString text = MachineFixture::report().text(true);
    for (const QString &planted : MachineFixture::plantedIdentifiers())
        EXPECT_FALSE(text.contains(planted)) << qPrintable(planted) << "\n" << qPrintable(text);
    // And the variant with identifiers keeps every one.
    const QString full = MachineFixture::report().text(false);
    // Shows that the planted identifiers really reach the report. Without this, the first loop
    // would also pass if the fixture stopped putting them in.
    for (const QString &planted : MachineFixture::plantedIdentifiers())
        EXPECT_TRUE(full.contains(planted)) << qPrintable(planted);
}

// Interface names that udev builds from the adapter's MAC address: without
// identifiers, neither the summary, nor the report, nor its status and event
// lines carry the address; other names stay as they are.
TEST(DiagnosticReportTest, WithoutIdentifiersInterfaceNamesLoseTheirMAC)
{
    // The MAC-based names come in lower and upper case. The ordinary ones must come through
    // unchanged, so a rule that removes too much fails here as well.
    const struct
    {
        QString name;
        bool carriesMAC;
    } cases[] = {
        {QStringLiteral("enx3c22fba1b2c3"), true}, {QStringLiteral("wlx3c22fba1b2c3"), true},
        {QStringLiteral("wwx3C22FBA1B2C3"), true}, {QStringLiteral("wlp0s20f3"), false},
        {QStringLiteral("eth0"), false},           {QStringLiteral("enp3s0"), false},
        // A MAC-named interface inside a longer name (NetworkManager's connection names).
        {QStringLiteral("nm_wlx001122334455"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The name enters by three routes: the connection in the machine block, a status summary
        // and an event title. Each of them has to be redacted, since one leftover copy is enough
        // to reveal the address.
        MachineSnapshot snapshot = MachineFixture::snapshot();
        snapshot.network.connection.interfaceName = c.name;
        DiagnosticReport report = MachineFixture::report();
        report.machine = MachineSummary::sections(snapshot);
        report.statuses[0].summary = QStringLiteral("Slow on ") + c.name;
        report.events[0].title = c.name + QStringLiteral(" dropped");
        // Skips the three-character prefix: "enx3c22fba1b2c3" gives "3c22fba1b2c3". For
        // "nm_wlx001122334455" it leaves "wlx001122334455", which still includes the whole
        // address.
        const QString mac = c.name.mid(3);
        // The machine block is also checked by itself, because plainText must redact without the
        // help of the report around it.
        for (const QString &text : {report.text(true), InfoItem::plainText(report.machine, false)}) {
            // Ignoring case catches an address that survives in another spelling, for instance if
            // "3C22FBA1B2C3" came out in lower case.
            EXPECT_EQ(text.contains(mac, Qt::CaseInsensitive), !c.carriesMAC) << qPrintable(text);
            // Just the name may go; the line that tells the kind of connection has to stay.
            EXPECT_TRUE(text.contains(QStringLiteral("Connection: Wi-Fi"))) << qPrintable(text);
        }
        EXPECT_TRUE(report.text(false).contains(QStringLiteral("Connection: Wi-Fi \u00B7 ") + c.name));
        EXPECT_TRUE(report.text(false).contains(QStringLiteral("Slow on ") + c.name));
    }
}

// Without identifiers, those that live inside other names go as well: the
// user's and the computer's names, addresses and the home folder, wherever a
// process, an interface, a status or an event carries them, also glued to
// other letters and digits, and a name with hidden characters as the report
// shows it. Figures that only look like addresses stay.
TEST(DiagnosticReportTest, WithoutIdentifiersNamesLoseTheIdentifiersInside)
{
    const struct
    {
        QString name;
        QString redacted;
    } cases[] = {
        {QStringLiteral("ssh-user@192.168.7.7-aa:bb:cc:dd:ee:ff-SN4711"),
         QStringLiteral("ssh-\u2026@x.x.x.x-xx:xx:xx:xx:xx:xx-\u2026")},
        {QStringLiteral("secA-home"), QStringLiteral("\u2026-home")},
        {QStringLiteral("SECA.lan"), QStringLiteral("\u2026.lan")},
        {QStringLiteral("Marta Quintela's agent"), QStringLiteral("\u2026's agent")},
        {QStringLiteral("tun-2001:db8:1::23"), QStringLiteral("tun-x:x::x")},
        {QStringLiteral("fe80::3e22:fbff:fea1:b2c3%wlan0"), QStringLiteral("x:x::x")},
        {QStringLiteral("2001:0db8:0000:0000:0000:ff00:0042:8329"), QStringLiteral("x:x::x")},
        {QStringLiteral("nat64-::ffff:10.0.0.9"), QStringLiteral("nat64-x:x::x")},
        {QStringLiteral("AA-BB-CC-DD-EE-FF"), QStringLiteral("xx:xx:xx:xx:xx:xx")},
        {QStringLiteral("relay 10.1.2.3:8080"), QStringLiteral("relay x.x.x.x:8080")},
        {QStringLiteral("/home/marta/bin/sync"), QStringLiteral("~/bin/sync")},
        {QStringLiteral("superuser"), QStringLiteral("super\u2026")},
        {QStringLiteral("xseca"), QStringLiteral("x\u2026")},
        {QStringLiteral("seca2"), QStringLiteral("\u20262")},
        {QStringLiteral("lab-\u200Bhost-backup"), QStringLiteral("\u2026-backup")},
        {QStringLiteral("v62001:db8::7"), QStringLiteral("v6x:x::x")},
        {QStringLiteral("macaa:bb:cc:dd:ee:ff"), QStringLiteral("macxx:xx:xx:xx:xx:xx")},
        {QStringLiteral("aabb.ccdd.eeff"), QStringLiteral("xx:xx:xx:xx:xx:xx")},
        {QStringLiteral("nm_wlx001122334455"), QStringLiteral("nm_wlx\u2026")},
        {QStringLiteral("192.168.001.005"), QStringLiteral("x.x.x.x")},
        {QStringLiteral("std::vector"), QStringLiteral("std::vector")},
        {QStringLiteral("Automatic tom"), QStringLiteral("Automatic \u2026")},
        {QStringLiteral("backup 12:34:56"), QStringLiteral("backup 12:34:56")},
        {QStringLiteral("python3.11.4"), QStringLiteral("python3.11.4")},
        {QStringLiteral("gcc-12.2.0"), QStringLiteral("gcc-12.2.0")},
    };
    // Each case starts from a fresh snapshot and report, so no name carries over to the next. The
    // list of identifying names set below includes an empty one, which must match nowhere;
    // otherwise ellipses would appear between all the letters.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        MachineSnapshot snapshot = MachineFixture::snapshot();
        snapshot.network.connection.interfaceName = c.name;
        DiagnosticReport report = MachineFixture::report();
        report.machine = MachineSummary::sections(snapshot);
        // The host name as the system gives it, with a hidden character the report's lines drop.
        report.identifyingNames = {QStringLiteral("user"), QStringLiteral("secA"), QStringLiteral("SN4711"),
                                   QStringLiteral("Marta Quintela"), QString(), QStringLiteral("lab-\u200Bhost"),
                                   QStringLiteral("tom")};
        // This is the process with 30.2% CPU, the figure the expected line below looks for.
        report.processes[1].name = c.name;
        report.statuses[0].summary = QStringLiteral("Slow on ") + c.name;
        report.events[1].culprit = c.name;
        const QString text = report.text(true);
        // One line for each place the name was put: connection, process, status and culprit. The
        // line break after the first and the bracket after the last make sure that nothing of the
        // identifier is left behind the replacement.
        for (const QString &line : {QStringLiteral("Connection: Wi-Fi \u00B7 ") + c.redacted + u'\n',
                                    c.redacted + QStringLiteral(": 30.2%"), QStringLiteral("Slow on ") + c.redacted,
                                    QStringLiteral("(") + c.redacted + u')'})
            EXPECT_TRUE(text.contains(line)) << qPrintable(line) << "\n" << qPrintable(text);
        EXPECT_TRUE(report.text(false).contains(QStringLiteral("Slow on ") + displayText(c.name)));
    }
}

TEST(DiagnosticReportTest, EmptyBlocksAndRedactionEdges)
{
    // Starts from an empty report instead of the fixture, so there are no processes, events,
    // statuses or machine sections. The zone must then be set by hand for the date to match the
    // written-out text.
    DiagnosticReport report;
    report.version = QStringLiteral("1.0 (7)");
    report.date = MachineFixture::now();
    report.zone = QTimeZone::utc();
    // The root folder as home is an edge case, because it is the start of every absolute path.
    report.homePath = QStringLiteral("/");
    // Before the first evaluation: no status block, no machine block.
    EXPECT_EQ(report.text(true),
        QStringLiteral("Orlicat 1.0 (7)\nMay 14, 2026, 12:34\u202FPM\n\n"
                       "TOP PROCESSES BY CPU\nNo process readings yet.\n\n"
                       "TOP PROCESSES BY MEMORY\nNo process readings yet.\n\n"
                       "RECENT EVENTS\nNo problems recorded."));

    // A name equal to the word for a disk, or empty, replaces nothing; the
    // longer of two overlapping names goes whole.
    report.volumeNames
        = {QStringLiteral("Data"), QStringLiteral(""), QStringLiteral("Disk"), QStringLiteral("Data Backup")};
    // If "Data" were replaced before "Data Backup", the result would begin with "Disk Backup". The
    // order in the list must not matter either: the shorter name comes first in it.
    EXPECT_EQ(report.withoutVolumeNames(QStringLiteral("Data Backup and Data on Disk")),
        QStringLiteral("Disk and Disk on Disk"));
}

TEST(DiagnosticReportTest, WorkerAddsFinishedEventsAfterOngoingOnesAndDropsSupersededRequests)
{
    DiagnosticReporter reporter;
    DiagnosticReport report = MachineFixture::report();
    // Leaves the ongoing event alone in the report, so all finished ones in the result come from
    // the reader.
    report.events.resize(1); // one ongoing event
    QList<ProblemEvent> finished;
    // Eleven events, one more than the reader will be asked for, from one hour old ("Finished 0")
    // to eleven hours old ("Finished 10"). They are already newest first, so the read can simply
    // take them from the front.
    for (int i = 0; i < 11; ++i) {
        finished.append(MachineFixture::event(100 + i, Pillar::memory, AlertLevel::warning,
            MachineFixture::now().addSecs(-3600 * (i + 1)), 60, QStringLiteral("Finished %1").arg(i)));
    }
    // Shared with the reads, which the reporter may leave running.
    struct SlowRead
    {
        // Starts without permits, so a read blocks until the test releases it. This keeps the
        // first request from finishing before the second has replaced it.
        QSemaphore release;
        // Atomic because the read runs away from the test's thread, which looks at the value
        // later.
        std::atomic<int> askedLimit = 0;
        QList<ProblemEvent> finished;
    };
    const auto read = std::make_shared<SlowRead>();
    read->finished = finished;
    // The state is bound as a shared pointer rather than captured by reference, so a read that
    // outlasts the test body still has a valid semaphore and list.
    const auto slowRead = DiagnosticReporter::FinishedEvents::bind([](const std::shared_ptr<SlowRead> &read, int limit) {
        read->askedLimit = limit;
        read->release.acquire();
        return read->finished.mid(0, limit);
    }, read);
    QStringList delivered;
    reporter.request(report, slowRead, false, [&](const QString &text) { delivered.append(text); });
    reporter.request(report, slowRead, true, [&](const QString &text) { delivered.append(text); });
    // Two permits, one for each request. If the first read never starts, the spare one does no
    // harm.
    read->release.release(2);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !delivered.isEmpty(); }));
    // Waiting and then processing events gives a late delivery of the first request the chance to
    // arrive. Checking the count straight after the first text would miss it.
    reporter.waitUntilIdle();
    QCoreApplication::processEvents();

    // Only the later request (without identifiers) arrives.
    ASSERT_EQ(delivered.size(), 1);
    // The host name is missing, so the text that arrived belongs to the second request, the one
    // without identifiers.
    EXPECT_FALSE(delivered[0].contains(QStringLiteral("marta-thinkpad")));
    // The reader is asked for as many events as the report shows, although one place is already
    // taken by the ongoing event.
    EXPECT_EQ(read->askedLimit, 10);
    const QString events = delivered[0].section(QStringLiteral("RECENT EVENTS\n"), 1);
    const QStringList lines = events.split(QLatin1Char('\n'));
    // Ten lines in all: the ongoing event and nine finished ones. The read returns "Finished 0" to
    // "Finished 9", and the last of these is cut because the limit covers both kinds together.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("ongoing")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Finished 0")));
    EXPECT_TRUE(lines[9].endsWith(QStringLiteral("Finished 8")));
}

// Another user's process names reach the copied report: no terminal escape,
// carriage return or direction override comes along, a line break does not
// start a forged line, and a long command line fills no screen of its own.
TEST(DiagnosticReportTest, OutsideNamesCannotForgeLines)
{
    // The unchanged report serves as the measure: whatever the names contain, the altered report
    // must have the same number of lines.
    const DiagnosticReport clean = MachineFixture::report();
    DiagnosticReport hostile = clean;
    ASSERT_GE(hostile.processes.size(), 2);
    // Combines a window title sequence, a clear-screen sequence, a line break followed by text
    // that imitates a heading, and a right-to-left override that would display the file ending
    // reversed.
    hostile.processes[0].name
        = QStringLiteral("\x1b]0;owned\x07\x1b[2Jcode\r\nCurrent status: all well \u202Egnp.exe");
    // The 3000 spaces would push the text after them far out of view or onto a line of its own
    // when the report is wrapped.
    hostile.processes[1].name = QStringLiteral("python3 ") + QString(3000, QLatin1Char(' '))
        + QStringLiteral("Recent events: none");
    for (const bool redact : {false, true}) {
        SCOPED_TRACE(redact ? "without identifiers" : "with identifiers");
        const QString text = hostile.text(redact);
        // The line feed is not in this list because the report uses it between its own lines; the
        // count below covers it.
        for (const QChar c : {QChar(0x1b), QChar(0x07), QChar(u'\r'), QChar(0x202E)})
            EXPECT_FALSE(text.contains(c)) << "U+" << std::hex << int(c.unicode());
        EXPECT_EQ(text.count(QLatin1Char('\n')), clean.text(redact).count(QLatin1Char('\n'))) << qPrintable(text);
        // The limit applies to the finished lines, so it also includes what the report puts around
        // a name, such as the figure after it.
        for (const QString &line : text.split(QLatin1Char('\n')))
            EXPECT_LE(line.size(), 200) << qPrintable(line.left(80));
    }
}
