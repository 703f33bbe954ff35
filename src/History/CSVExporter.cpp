#include "History/CSVExporter.h"

#include "Core/DisplayText.h"
#include "Core/ConcurrentQueue.h"
#include "Core/MachineFormat.h"
#include "Core/SafeFile.h"
#include "Core/SerialQueue.h"
#include "History/EventStore.h"
#include "History/HistoryStore.h"
#include "History/ProcessHistory.h"
#include "History/Sqlite.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <array>
#include <cmath>
#include <utility>

namespace Orlicat::CSVExporter {
namespace {

constexpr qint64 distantPastSeconds = -62135596800; // 1 January of year 1, UTC

struct Window
{
    qint64 from = 0;
    qint64 to = 0;
};

Window window(std::optional<TimeRange> range, const QDateTime &now)
{
    const qint64 end = Sqlite::seconds(now);
    return {range ? end - span(*range) : distantPastSeconds, end};
}

// ISO 8601 in UTC without fractions: 2026-12-13T18:45:32Z.
QString timestamp(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

QString timestamp(const QDateTime &date)
{
    return timestamp(Sqlite::seconds(date));
}

QString cannotWrite(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("CSVExporter", "The file “%1” could not be saved: %2")
        .arg(QFileInfo(path).fileName(), reason);
}

// Collects rows and writes them out in chunks to a new file, which takes the
// file's name once whole: a link in its place is replaced, never written
// through to what it points at. After a failed write later rows are dropped
// and the first error is kept.
class ChunkedWriter
{
public:
    explicit ChunkedWriter(const QString &path)
        : m_path(path)
        , m_file(path)
    {
        m_buffer.reserve(chunkBytes + 4096);
    }

    void append(const QString &text)
    {
        m_buffer += text.toUtf8();
        if (m_buffer.size() >= chunkBytes)
            writeOut();
    }

    Result finish()
    {
        writeOut();
        if (const std::optional<QString> error = m_file.commit())
            return cannotWrite(m_path, *error);
        return std::nullopt;
    }

private:
    void writeOut()
    {
        m_file.append(m_buffer);
        m_buffer.resize(0); // keeps the capacity
    }

    QString m_path;
    SafeFile::Replacement m_file;
    QByteArray m_buffer;
};

} // namespace

Panel::~Panel() = default;

Sources Sources::of(HistoryStore &store)
{
    return {store.url(), store.processes().url(), store.events().url()};
}

QString field(const QString &text)
{
    // Names come from outside: cleaned as on screen, so that a file shown in
    // a terminal or read line by line holds no escapes and no rows of their own.
    QString result = displayText(text);
    if (!result.isEmpty()) {
        const QChar first = result.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@')
            result.prepend(u'\'');
    }
    if (result.contains(u',') || result.contains(u'"')) {
        result.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + result + u'"';
    }
    return result;
}

QString valueText(double value)
{
    QString text = MachineFormat::number(value);
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString proposedFileName(Content content, const QDateTime &now)
{
    // File names are machine text: digits of the C locale, the local time.
    const QString stamp = QLocale::c().toString(now.toLocalTime(), QStringLiteral("yyyy-MM-dd-HHmm"));
    return QStringLiteral("Orlicat-") + stamp + (content == Content::events ? QStringLiteral("-events") : QString())
        + QStringLiteral(".csv");
}

Result exportMeasurements(const Sources &sources, std::optional<TimeRange> range, const QString &path,
                          const QDateTime &now)
{
    const Window w = window(range, now);
    ChunkedWriter out(path);
    out.append(QStringLiteral("timestamp,metric,value,process\n"));

    {
        // The store keeps writing through its own connection meanwhile.
        Sqlite::ReadOnlyOpen opened = Sqlite::openReadOnly(sources.history);
        if (!opened.db)
            return opened.error;
        const SqliteConnection db = std::move(opened.db);
        // In the table's own order, metric by metric and then by time, as the
        // process rows below: a whole history streams out without a sort.
        auto statement = Sqlite::prepare(db.get(), "SELECT m.name, s.ts, s.value FROM samples s\n"
                                                   "JOIN metrics m ON m.id = s.metric\n"
                                                   "WHERE s.ts >= ? AND s.ts <= ? ORDER BY s.metric, s.ts, s.seq");
        if (!statement)
            return Sqlite::errorMessage(db.get());
        sqlite3_stmt *s = statement.get();
        sqlite3_bind_int64(s, 1, w.from);
        sqlite3_bind_int64(s, 2, w.to);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(s)) == SQLITE_ROW) {
            const auto metric = Sqlite::columnOptionalText(s, 0);
            if (!metric)
                continue;
            out.append(timestamp(sqlite3_column_int64(s, 1)) + u',' + field(*metric) + u','
                       + valueText(sqlite3_column_double(s, 2)) + QStringLiteral(",\n"));
        }
        if (step != SQLITE_DONE)
            return Sqlite::errorMessage(db.get());
    }

    static const std::array<QString, 7> names{
        QStringLiteral("processCPU"),      QStringLiteral("processMemory"),    QStringLiteral("processNetworkIn"),
        QStringLiteral("processNetworkOut"), QStringLiteral("processDiskRead"), QStringLiteral("processDiskWrite"),
        QStringLiteral("processEnergy")};
    const auto failed = ProcessHistory::forEachRow(
        sources.processes, Sqlite::date(w.from), Sqlite::date(w.to),
        [&](const QString &key, const QString &name, const QDateTime &date, const ProcessHistory::Values &v) {
            // A key of the name and "#<pid>" tells processes of one name apart.
            const QString label = field(key.startsWith(name + u'#') ? key : name);
            const QString when = timestamp(date) + u',';
            const std::array<std::optional<double>, 7> values{v.cpu,      v.memory,    v.networkIn, v.networkOut,
                                                              v.diskRead, v.diskWrite, v.energy};
            QString lines;
            // A figure Linux could not tell is an empty field, never 0.
            for (size_t i = 0; i < names.size(); ++i)
                lines += when + names[i] + u',' + (values[i] ? valueText(*values[i]) : QString()) + u',' + label
                    + u'\n';
            out.append(lines);
        });
    if (failed)
        return failed;
    return out.finish();
}

Result exportEvents(const Sources &sources, std::optional<TimeRange> range, const QString &path, const QDateTime &now)
{
    const Window w = window(range, now);
    QString text = QStringLiteral("start,end,seconds,area,level,title,message,process,notification\n");
    const auto failed =
        EventLogFile::forEachEvent(sources.events, Sqlite::date(w.from), Sqlite::date(w.to), [&](const ProblemEvent &e) {
            const double seconds = e.warningSeconds + e.criticalSeconds;
            const QStringList fields{
                timestamp(e.startedAt),
                e.endedAt ? timestamp(*e.endedAt) : QString(),
                MachineFormat::number(std::int64_t(std::isfinite(seconds) ? std::llround(seconds) : 0)),
                rawValue(e.pillar),
                e.level == AlertLevel::critical ? QStringLiteral("critical") : QStringLiteral("warning"),
                field(e.title),
                field(e.message),
                e.culprit ? field(*e.culprit) : QString(),
                rawValue(e.delivery),
            };
            text += fields.join(u',') + u'\n';
        });
    if (failed)
        return failed; // the file is left as it was

    ChunkedWriter out(path);
    out.append(text);
    return out.finish();
}

namespace {

// Exports, each beside the others and to its end; one that a folder holds in
// the kernel holds no other.
ConcurrentQueue &exportQueue()
{
    static ConcurrentQueue *const queue = new ConcurrentQueue(QStringLiteral("me.orlicat.export"));
    return *queue;
}

} // namespace

void exportWithPanel(HistoryStore &store, std::optional<TimeRange> range, Content content,
                     std::shared_ptr<Panel> panel, std::function<void(const Result &)> finished)
{
    const QDateTime asked = QDateTime::currentDateTime();
    Panel *asking = panel.get();
    asking->chooseFile(proposedFileName(content, asked), &store,
                       [&store, range, content, panel = std::move(panel),
                        finished = std::move(finished)](std::optional<QString> path) mutable {
                           if (!path || path->isEmpty())
                               return;
                           // Whatever was recorded until now belongs in the file: the
                           // stores' queues write it first, and the export reads after.
                           const Sources sources = Sources::of(store);
                           const QDateTime now = QDateTime::currentDateTimeUtc();
                           store.flushSoon(&store, [sources, range, content, path = *path, now,
                                                    panel = std::move(panel), finished = std::move(finished)] {
                               exportQueue().async(
                                   QCoreApplication::instance(),
                                   [](const Sources &sources, std::optional<TimeRange> range, Content content,
                                      const QString &path, const QDateTime &now) {
                                       return content == Content::events ? exportEvents(sources, range, path, now)
                                                                         : exportMeasurements(sources, range, path, now);
                                   },
                                   [panel, finished](const Result &result) {
                                       if (result)
                                           panel->showError(*result);
                                       if (finished)
                                           finished(result);
                                   },
                                   sources, range, content, path, now);
                           });
                       });
}

} // namespace Orlicat::CSVExporter
