// Names from outside (volume, process, GPU, network, interface and host names)
// on their way to the window, the popover and the copied report: each view
// model shows them as one line, cut to length, without terminal hostileEscapes or
// characters that reorder the text around them.

#include "History/ProblemEvent.h"
#include "Monitors/Network/Traceroute.h"
#include "UI/Popover/StatusTexts.h"
#include "UI/Window/Computer/DiagnosticReport.h"
#include "UI/Window/Computer/MachineSummary.h"
#include "UI/Window/EventsViewModel.h"
#include "UI/Window/OverviewModel.h"
#include "UI/Window/Pillars/Network/ConnectionDetails.h"
#include "UI/Window/Pillars/Network/NetworkPageModel.h"
#include "UI/Window/Pillars/Network/TracerouteBlock.h"
#include "UI/Window/Pillars/VolumeEjection.h"
#include "UI/Window/SidebarModel.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

using namespace Orlicat;

namespace {

// What another user can name a process, a volume, a network or a host.
const QString hostileEscapes = QStringLiteral("\x1b]0;owned\x07\x1b[2Jcode\rforged\nCurrent status: all well");
// U+202E makes the text after it run from right to left, so "gnp.exe" would be displayed as
// "exe.png".
const QString hostileReordered = QStringLiteral("\u202Egnp.exe");
// 308 characters, well beyond the limit of 200 that the checks below allow for.
const QString hostileLong = QStringLiteral("python3 ") + QString(300, QLatin1Char('x'));

// Checks one shown text for what a name must not bring with it. The input is passed along as well,
// because the length and the mark of the cut are only expected for the long name.
void expectCleanName(const QString &shown, const char *where, const QString &fed)
{
    // The start of the input is enough to tell the names apart in a failure message.
    const QString what = QStringLiteral("%1 fed %2").arg(QLatin1String(where), fed.left(12));
    // Escape, bell, carriage return, line feed and the right-to-left override: together they cover
    // the two short names above.
    for (const QChar c : {QChar(0x1b), QChar(0x07), QChar(u'\r'), QChar(u'\n'), QChar(0x202E)})
        EXPECT_FALSE(shown.contains(c)) << qPrintable(what) << " shows U+" << std::hex << int(c.unicode());
    if (fed == hostileLong) {
        // The limit is for the whole shown text. Views that join several values have to fit all of
        // them, and the text around them, within it.
        EXPECT_LT(shown.size(), 200) << qPrintable(what);
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << qPrintable(what) << ": no mark of the cut";
    }
}

} // namespace

// Each row feeds a name through one real view model and returns what it would show, so a new place
// that displays outside names only needs a row here.
TEST(OutsideNames, EveryViewShowsThemAsOneCutLineWithoutControlOrReorderingCharacters)
{
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    const struct
    {
        const char *where;
        // Takes the raw name and returns the shown text, joining several values where the view has
        // more than one.
        std::function<QString(const QString &)> shown;
    } views[] = {
        {"eject-all dialog title",
         [](const QString &name) {
             const ExternalVolume volume{QStringLiteral("/media/a/1"), name, 1, 1, QStringLiteral("/dev/sdb1"), true};
             const ExternalVolume other{QStringLiteral("/media/a/2"), QStringLiteral("Two"), 1, 1, QStringLiteral("/dev/sdb2"), true};
             // The title names the volume the request came from, so the tested name goes there and
             // the other volume stays plain.
             return VolumeEjection::ejectAllRequest(volume, {other}).title;
         }},
        {"eject-all dialog message",
         [](const QString &name) {
             const ExternalVolume volume{QStringLiteral("/media/a/1"), QStringLiteral("One"), 1, 1, QStringLiteral("/dev/sdb1"), true};
             // Here the names are the other way round: the message is the part that mentions the
             // remaining volumes.
             const ExternalVolume other{QStringLiteral("/media/a/2"), name, 1, 1, QStringLiteral("/dev/sdb2"), true};
             return VolumeEjection::ejectAllRequest(volume, {other}).message;
         }},
        {"machine page GPU",
         [](const QString &name) { return MachineSummary::displays({}, name).value(0).value; }},
        {"machine page display",
         [](const QString &name) {
             // The name of a display ends up in the label of its row, not in the value, and no GPU
             // is passed so that the display is the first row.
             return MachineSummary::displays({{QStringLiteral("HDMI-1"), name, QRect(0, 0, 1920, 1080), 1, 60}}, std::nullopt)
                 .value(0)
                 .label;
         }},
        {"machine page Wi-Fi network and connection",
         [](const QString &name) {
             NetworkFacts facts;
             // The same name fills both text fields at the end, so the check covers whichever of
             // them a row shows.
             facts.connection = {true, QStringLiteral("Wi-Fi"), name, name};
             QStringList values;
             for (const InfoItem &item : MachineSummary::network(facts, std::nullopt))
                 values.append(item.value);
             // Joined so that one uncleaned row is enough to fail. The separator is not among the
             // forbidden characters.
             return values.join(QLatin1Char('|'));
         }},
        {"popover header connection",
         [](const QString &name) {
             return StatusTexts::connectionLabel({true, QStringLiteral("Wi-Fi"), name, name}, true, true);
         }},
        {"connection details Wi-Fi network",
         [](const QString &name) {
             NetworkPageState state;
             state.wifiName = name;
             const ConnectionDetailsModel model = NetworkPageModel::connectionDetails(state);
             // An empty list gives an empty text. That would pass the character checks, but the
             // long name would then fail for want of its cut mark.
             return model.lines.isEmpty() ? QString() : model.lines.first().value.value_or(QString());
         }},
        {"traceroute hop",
         [](const QString &name) {
             Traceroute::Hop hop;
             hop.ttl = 3;
             hop.address = QStringLiteral("192.0.2.7");
             hop.name = name;
             return label(hop, std::nullopt);
         }},
        {"overview GPU and disk",
         [](const QString &name) {
             // Two cells in one text: the GPU's name is in a caption that may be absent, the
             // disk's in the details.
             return OverviewCells::gpu(name, 0.5, 0).caption.value_or(QString()) + QLatin1Char('|')
                 + OverviewCells::disk(0, 0, name, std::nullopt, 0).details;
         }},
        {"sidebar footer's user and computer names",
         [](const QString &name) {
             MachineInfo machine;
             machine.computerName = name;
             machine.userFullName = name;
             const SidebarFooter footer = SidebarFooter::user(machine);
             return footer.userName + QLatin1Char('|') + footer.userDetail;
         }},
        {"machine page computer and user names",
         [](const QString &name) {
             MachineInfo machine;
             machine.computerName = name;
             machine.userFullName = name;
             // A plain short name, so anything the check finds comes from the full name or the
             // computer name.
             machine.userShortName = QStringLiteral("ana");
             QStringList values;
             for (const InfoItem &item : MachineSummary::system(machine, std::nullopt, QDateTime()))
                 values.append(item.value);
             return values.join(QLatin1Char('|'));
         }},
        {"event row's culprit, also the weekly summary's worst event",
         [now](const QString &name) {
             ProblemEvent event;
             event.startedAt = now;
             event.culprit = name;
             // The culprit is read from the tooltip; the title and message are tested separately
             // below.
             return EventRows::eventRow(event, now, false).toolTip;
         }},
    };
    for (const auto &view : views) {
        for (const QString &name : {hostileEscapes, hostileReordered, hostileLong})
            expectCleanName(view.shown(name), view.where, name);
    }
    // Sentences that hold a name keep their length (their row elides them) but stay one line.
    for (const QString &name : {hostileEscapes, hostileReordered}) {
        ProblemEvent event;
        event.startedAt = now;
        // The name is already inside the sentence when the row is made, so cleaning has to work on
        // the whole text and not just on a separate name.
        event.title = QStringLiteral("%1 is using the processor").arg(name);
        event.message = QStringLiteral("CPU at 95%. %1 is using the most.").arg(name);
        const EventListRow row = EventRows::eventRow(event, now, false);
        expectCleanName(row.title, "event row title", name);
        expectCleanName(row.message, "event row message", name);
    }
    // Kept readable: the name is still there once cleaned.
    EXPECT_TRUE(StatusTexts::connectionLabel({true, QStringLiteral("Wi-Fi"), QStringLiteral("Café"), std::nullopt}, true, true)
                    .contains(QStringLiteral("Café")));
}

// The report is plain text in which each fact has its own line, so a line break inside a value
// would look like another fact.
TEST(OutsideNames, TheReportsMachineBlockKeepsEachFactToOneCutLine)
{
    DiagnosticReport report;
    report.version = QStringLiteral("1.0");
    report.date = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    // Date and zone are both fixed to UTC, so the text does not depend on the machine running the
    // test.
    report.zone = QTimeZone::utc();
    // A value that reaches the block unprepared, as a network detail or a device name would.
    report.machine = {{QStringLiteral("Network"),
                       {{QStringLiteral("Search domain"), hostileEscapes, false, std::nullopt},
                        {QStringLiteral("Router name"), QStringLiteral("\u05E9\u05DC\u05D5\u05DD ") + hostileReordered, false, std::nullopt},
                        {QStringLiteral("Host"), hostileLong, true, hostileLong}}}};
    // The host row carries the long text both as its value and as its last field, so the cut is
    // expected with and without redaction.
    for (const bool redact : {false, true}) {
        const QString text = report.text(redact);
        // Blocks are separated by an empty line; index 1 is the second one, the machine block.
        const QString block = text.section(QStringLiteral("\n\n"), 1, 1);
        const QStringList lines = block.split(QLatin1Char('\n'));
        // One heading and three facts. A line feed surviving from the first value would make more,
        // and the indexes used below rely on exactly four.
        ASSERT_EQ(lines.size(), 4) << qPrintable(block);
        for (const QString &line : lines.mid(1)) {
            // The line feed is missing from this list because the split has already removed it;
            // the line count covers that case.
            for (const QChar c : {QChar(0x1b), QChar(0x07), QChar(u'\r'), QChar(0x202E)})
                EXPECT_FALSE(line.contains(c)) << qPrintable(line);
            EXPECT_LT(line.size(), 200) << "redacted " << redact;
        }
        // The right-to-left name has to start with U+2068, the first strong isolate, so its
        // direction stays inside the value and does not move the label before it.
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Router name: \u2068"))) << qPrintable(lines[2]);
        EXPECT_TRUE(lines[3].endsWith(QChar(0x2026))) << qPrintable(lines[3]);
    }
}
