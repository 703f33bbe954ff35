#include "UI/Window/Computer/DiagnosticReport.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/Pillar.h"
#include "Core/AppInfo.h"
#include "Core/DisplayText.h"
#include "Core/Format.h"
#include "History/EventStore.h"
#include "Settings/SettingsEnums.h"
#include "UI/Popover/StatusTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace Orlicat {

namespace {

constexpr int processLines = 5;
constexpr int eventLines = 10;
constexpr qsizetype machineLineLength = 128;
const QString separator = QStringLiteral(" \u00B7 ");

QString memoryText(quint64 bytes)
{
    const double gigabytes = double(bytes) / 1073741824.0;
    if (gigabytes >= 1)
        return Format::number(gigabytes, 1) + QStringLiteral(" GB");
    return Format::number(double(bytes) / 1048576.0, 0) + QStringLiteral(" MB");
}

QString dateText(const QDateTime &date, const QTimeZone &zone)
{
    return Format::dateWithSkeleton(date, QStringLiteral("yMMMdjm"), zone);
}

// Replaces each match of `pattern` that `holds` accepts with `replacement`.
QString replaced(const QString &text, const QRegularExpression &pattern, const QString &replacement,
                 const std::function<bool(QStringView)> &holds = {})
{
    QString result;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text)) {
        if (holds && !holds(match.capturedView()))
            continue;
        result += QStringView(text).mid(from, match.capturedStart() - from);
        result += replacement;
        from = match.capturedEnd();
    }
    result += QStringView(text).mid(from);
    return result;
}

// Six pairs of hex digits apart by the same colon or hyphen, or three
// groups of four apart by dots; also glued to other letters ("macaa:bb:…").
const QRegularExpression &macAddress()
{
    static const QRegularExpression pattern(QStringLiteral(
        "[0-9A-Fa-f]{2}([:-])[0-9A-Fa-f]{2}(?:\\1[0-9A-Fa-f]{2}){4}|[0-9A-Fa-f]{4}\\.[0-9A-Fa-f]{4}\\.[0-9A-Fa-f]{4}"));
    return pattern;
}

// Groups of hex digits apart by colons, perhaps ending in an IPv4 address,
// also glued to other letters ("v62001:db8::7"); an address only when it has
// "::" or all eight groups (a time of day has neither).
const QRegularExpression &ipv6Candidate()
{
    static const QRegularExpression pattern(QStringLiteral(
        "(?<![:.])(?:[0-9A-Fa-f]{0,4}:){2,7}(?:\\d{1,3}(?:\\.\\d{1,3}){3}|[0-9A-Fa-f]{1,4})?(?:%[0-9A-Za-z_-]+)?"
        "(?![0-9A-Fa-f:]|\\.[0-9])"));
    return pattern;
}

bool isIPv6(QStringView candidate)
{
    const QStringView address = candidate.left(candidate.indexOf(u'%') < 0 ? candidate.size() : candidate.indexOf(u'%'));
    // Two groups at least: a word glued to "::" ("std::vector") names no address.
    const qsizetype groups = address.split(u':', Qt::SkipEmptyParts).size();
    return groups >= 2 && (address.contains(QStringLiteral("::")) || address.count(u':') == 7);
}

const QRegularExpression &ipv4Address()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?<![0-9.])(?:25[0-5]|2[0-4]\\d|[01]?\\d?\\d)(?:\\.(?:25[0-5]|2[0-4]\\d|[01]?\\d?\\d)){3}(?![0-9]|\\.[0-9])"));
    return pattern;
}

// Shorter names are replaced only as words of their own: three letters
// ("cat", "tom") stand inside the report's own words, and name nobody there.
constexpr qsizetype shortestInsideWords = 4;

// `name` wherever it occurs, also inside a longer word ("xseca", "seca2");
// a name too short to tell only as a word of its own.
QRegularExpression identifyingName(const QString &name)
{
    const QString escaped = QRegularExpression::escape(name);
    return QRegularExpression(name.size() >= shortestInsideWords
                                  ? escaped
                                  : QStringLiteral("(?<![\\p{L}\\p{N}])") + escaped + QStringLiteral("(?![\\p{L}\\p{N}])"),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

QString DiagnosticReport::text(bool redact) const
{
    QStringList blocks;
    blocks.append(QStringLiteral("Orlicat ") + version + QLatin1Char('\n') + dateText(date, zone));

    // Names from outside (processes, volumes, networks) run through the report:
    // every fact stays one line of bounded length, without terminal escapes or
    // reordering. Wider than a name's cut, so that a list of addresses stays whole.
    // Without identifiers, a name loses those inside it before it is cut, so
    // that no piece of one is left at the cut.
    const auto uncut = [this, redact](const QString &name) { return redact ? withoutIdentifiers(name) : name; };
    QList<InfoSection> facts = machine;
    for (InfoSection &section : facts) {
        for (InfoItem &item : section.items) {
            item.label = outsideName(item.label, machineLineLength);
            item.value = outsideName(item.isIdentifier ? item.value : uncut(item.value), machineLineLength);
            if (item.redacted)
                item.redacted = outsideName(*item.redacted, machineLineLength);
        }
    }
    if (const QString machineText = InfoItem::plainText(facts, !redact); !machineText.isEmpty())
        blocks.append(machineText);

    if (!statuses.isEmpty()) {
        QStringList lines{QCoreApplication::translate("DiagnosticReport", "Current status").toUpper()};
        for (const PillarStatus &status : statuses) {
            QString line
                = casualName(status.pillar) + QStringLiteral(": ") + label(status.level) + separator + status.summary;
            if (redact && status.pillar == Pillar::disk)
                line = withoutVolumeNames(line);
            lines.append(displayText(line));
        }
        blocks.append(lines.join(QLatin1Char('\n')));
    }

    const QString noReadings = QCoreApplication::translate("DiagnosticReport", "No process readings yet.");
    const auto processBlock = [&](const QString &title, auto greater, auto figure) {
        QStringList lines{title.toUpper()};
        QList<ProcessUsage> sorted = processes;
        std::stable_sort(sorted.begin(), sorted.end(), greater);
        for (qsizetype i = 0; i < std::min<qsizetype>(processLines, sorted.size()); ++i)
            lines.append(outsideName(uncut(sorted[i].name)) + QStringLiteral(": ") + figure(sorted[i]));
        if (processes.isEmpty())
            lines.append(noReadings);
        blocks.append(lines.join(QLatin1Char('\n')));
    };
    processBlock(
        QCoreApplication::translate("DiagnosticReport", "Top processes by CPU"),
        [](const ProcessUsage &a, const ProcessUsage &b) { return a.cpuPercent > b.cpuPercent; },
        [](const ProcessUsage &p) { return Format::number(p.cpuPercent, 1) + QLatin1Char('%'); });
    processBlock(
        QCoreApplication::translate("DiagnosticReport", "Top processes by memory"),
        [](const ProcessUsage &a, const ProcessUsage &b) { return a.memoryBytes > b.memoryBytes; },
        [](const ProcessUsage &p) { return memoryText(p.memoryBytes); });

    QStringList eventBlock{QCoreApplication::translate("DiagnosticReport", "Recent events").toUpper()};
    for (qsizetype i = 0; i < std::min<qsizetype>(eventLines, events.size()); ++i) {
        ProblemEvent event = events[i];
        if (event.culprit)
            event.culprit = uncut(*event.culprit);
        const QString eventLine = line(event);
        eventBlock.append(redact && event.pillar == Pillar::disk ? withoutVolumeNames(eventLine) : eventLine);
    }
    if (events.isEmpty())
        eventBlock.append(QCoreApplication::translate("DiagnosticReport", "No problems recorded."));
    blocks.append(eventBlock.join(QLatin1Char('\n')));

    const QString result = blocks.join(QStringLiteral("\n\n"));
    return redact ? withoutIdentifiers(result) : result;
}

QString DiagnosticReport::withoutIdentifiers(const QString &text) const
{
    QString result = text;
    if (homePath.size() >= 2)
        result.replace(homePath, QStringLiteral("~"));
    QStringList names;
    for (const QString &name : identifyingNames) {
        // Also as the report shows it: a host name with hidden characters
        // reaches the status lines without them.
        for (const QString &form : {name.trimmed(), displayText(name).trimmed()}) {
            if (!form.isEmpty() && !names.contains(form))
                names.append(form);
        }
    }
    // The longer of two overlapping names goes whole.
    std::stable_sort(
        names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &name : std::as_const(names))
        result.replace(identifyingName(name), QStringLiteral("\u2026"));
    // Interface names that carry a MAC address, wherever a status or an event names one.
    result = StatusTexts::withoutMACNames(result);
    result = replaced(result, macAddress(), QStringLiteral("xx:xx:xx:xx:xx:xx"));
    result = replaced(result, ipv6Candidate(), QStringLiteral("x:x::x"), isIPv6);
    return replaced(result, ipv4Address(), QStringLiteral("x.x.x.x"));
}

QString DiagnosticReport::line(const ProblemEvent &event) const
{
    const QString duration = event.isOngoing()
        //: An event that hasn't ended yet
        ? QCoreApplication::translate("DiagnosticReport", "ongoing")
        : Format::span(event.warningSeconds + event.criticalSeconds);
    QString title = displayText(event.title);
    if (event.culprit)
        title += QStringLiteral(" (") + outsideName(*event.culprit) + QLatin1Char(')');
    return QStringList{dateText(event.startedAt, zone), casualName(event.pillar), label(event.level), duration, title}
        .join(separator);
}

QString DiagnosticReport::withoutVolumeNames(const QString &text) const
{
    // The disk monitor's name for a volume without one, so that name is never replaced.
    const QString word = QCoreApplication::translate("DiskMonitor", "Disk");
    QStringList names;
    for (const QString &name : volumeNames) {
        if (!name.isEmpty() && name != word) {
            names.append(name);
            // As the report shows it, where it held what a line cannot.
            if (const QString shown = displayText(name); shown != name && !shown.isEmpty())
                names.append(shown);
        }
    }
    std::stable_sort(
        names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString result = text;
    for (const QString &name : std::as_const(names))
        result.replace(name, word, Qt::CaseSensitive);
    return result;
}

DiagnosticReporter::DiagnosticReporter(QObject *parent)
    : QObject(parent)
    , m_queue(QStringLiteral("me.orlicat.diagnostic"))
{ }

DiagnosticReporter::~DiagnosticReporter()
{
    m_queue.abandon();
}

DiagnosticReport DiagnosticReporter::gather(QList<InfoSection> machine, const AlertEngine *alerts,
    QList<ProcessUsage> processes, const EventStore *events, QStringList volumeNames, const QDateTime &now)
{
    DiagnosticReport report;
    report.version = AppInfo::versionAndBuild();
    report.date = now;
    report.machine = std::move(machine);
    if (alerts) {
        for (const Pillar pillar : alerts->pillars()) {
            if (auto status = alerts->status(pillar))
                report.statuses.append(*status);
        }
    }
    report.processes = std::move(processes);
    if (events)
        report.events = events->problems().ongoingSnapshot();
    report.homePath = QDir::homePath();
    report.volumeNames = std::move(volumeNames);
    return report;
}

void DiagnosticReporter::request(
    DiagnosticReport report, FinishedEvents finished, bool redactIdentifiers, std::function<void(const QString &)> done)
{
    const std::uint64_t generation = ++m_generation;
    m_queue.async(
        this,
        [](DiagnosticReport report, const FinishedEvents &finished, bool redactIdentifiers) {
            if (finished)
                report.events += finished(eventLines);
            return report.text(redactIdentifiers);
        },
        [this, generation, done = std::move(done)](const QString &text) {
            if (generation == m_generation)
                done(text);
        },
        std::move(report), std::move(finished), redactIdentifiers);
}

DiagnosticReporter::FinishedEvents DiagnosticReporter::finishedEvents(EventStore *events)
{
    if (!events)
        return {};
    // The store's own queue serialises the read; its share keeps the log for
    // a read left running after the reporter, or the store, is gone.
    return FinishedEvents::bind([](const EventStore::Share &share, int limit) {
        return share.readEvents(QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()),
            QDateTime(QDate(9999, 12, 31), QTime(23, 59), QTimeZone::utc()), limit);
    }, events->share());
}

void DiagnosticReporter::waitUntilIdle()
{
    m_queue.waitUntilIdle();
}

} // namespace Orlicat
