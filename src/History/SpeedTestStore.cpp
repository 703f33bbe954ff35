/*
 * Keeps a short list of speed-test results in memory and mirrors it to a JSON file through a
 * serial queue. Construction queues the read, whose answer comes back to adoptStored and is merged
 * with whatever was added meanwhile. Each write hands the queue the list and a flag saying whether
 * the stored results still have to be merged in there, so neither order of read and add loses
 * results. Decoding drops single bad entries, while encoding refuses the whole list for one bad
 * value. Closing waits a limited time and then abandons the queue.
 */
#include "History/SpeedTestStore.h"

#include "Core/Clock.h"
#include "Core/FileAside.h"
#include "Core/PrivateFiles.h"
#include "Core/QueueWait.h"
#include "Core/SafeFile.h"
#include "Core/Observable.h"
#include "History/DatabaseFiles.h"
#include "Monitors/SpeedTest/StrictJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcSpeedTests, "com.ketterby.Orlicat.speedtests")

namespace Orlicat {
namespace {

constexpr int fileVersion = 1;

// An RFC 3339 date-time in whole seconds with its zone ("Z" or "+hh:mm");
// anything looser, fractions of a second included, is no date here.
std::optional<QDateTime> parseInternetDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:(Z)|([+-])(\\d{2}):(\\d{2}))$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Groups 1 to 6 are the date and time, 7 is "Z", and 8 to 10 are the sign, hours and minutes
    // of an offset. The pattern admits only digits here, so toInt cannot fail.
    const auto number = [&](int group) { return match.capturedView(group).toInt(); };
    const QDate day(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    // The pattern checks only the shape: "2024-02-30" or a second of 60 matches it and is refused
    // here.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    if (!match.hasCaptured(7)) {
        if (number(9) > 23 || number(10) > 59)
            return std::nullopt;
        // "2024-05-01T10:00:00+02:00" gives 2 * 3600 = 7200 seconds and becomes 08:00:00 UTC; with
        // "-02:00" it is -7200 and 12:00:00 UTC.
        offset = (number(9) * 3600 + number(10) * 60) * (match.capturedView(8) == u'-' ? -1 : 1);
    }
    return QDateTime(day, time, QTimeZone(offset)).toUTC();
}

std::optional<QString> internetDate(const QDateTime &date)
{
    if (!date.isValid())
        return std::nullopt;
    // Going through whole seconds drops the milliseconds, and UTC makes the text end in "Z", a
    // form parseInternetDate accepts.
    const QDateTime whole = QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
    // The pattern reads exactly four digits of year, so a year outside 1 to 9999 could not be read
    // back.
    if (whole.date().year() < 1 || whole.date().year() > 9999)
        return std::nullopt;
    return whole.toString(Qt::ISODate);
}

// Reads every field first and asks the reader once at the end whether all went well, so the values
// in `r` mean nothing until that check has passed.
std::optional<SpeedTestResult> decodeResult(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    StrictJson::Reader reader;
    SpeedTestResult r;
    const std::optional<QDateTime> date = parseInternetDate(reader.required(reader.string(o, QStringLiteral("date"))));
    r.downloadBytesPerSecond = reader.number(o, QStringLiteral("downloadBytesPerSecond"));
    r.uploadBytesPerSecond = reader.number(o, QStringLiteral("uploadBytesPerSecond"));
    r.idleLatencyMs = reader.number(o, QStringLiteral("idleLatencyMs"));
    r.loadedLatencyMs = reader.number(o, QStringLiteral("loadedLatencyMs"));
    r.server = reader.required(reader.string(o, QStringLiteral("server")));
    r.city = reader.string(o, QStringLiteral("city"));
    r.country = reader.string(o, QStringLiteral("country"));
    r.transferredBytes = reader.required(reader.integer(o, QStringLiteral("transferredBytes")));
    // A missing engine is allowed, but a name that fromRaw does not know refuses the entry rather
    // than passing for a result without one.
    if (const std::optional<QString> engine = reader.string(o, QStringLiteral("engine"))) {
        r.engine = fromRaw<SpeedTestEngine>(*engine);
        if (!r.engine)
            return std::nullopt;
    }
    r.responsivenessRPM = reader.number(o, QStringLiteral("responsivenessRPM"));
    if (!reader.ok() || !date)
        return std::nullopt;
    r.date = *date;
    return r;
}

// The results of the file, or none when the file is not of its shape.
std::optional<QList<SpeedTestResult>> readFile(const QString &url)
{
    // Twenty results take a few kilobytes; anything far larger is not ours.
    const SafeFile::Read file = SafeFile::read(url, SpeedTestStore::maximumFileBytes);
    if (file.outcome != SafeFile::Read::Outcome::read)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
    if (!document.isObject())
        return std::nullopt;
    StrictJson::Reader reader;
    reader.required(reader.integer(document.object(), QStringLiteral("version")));
    const QJsonArray entries = reader.required(reader.array(document.object(), QStringLiteral("results")));
    if (!reader.ok())
        return std::nullopt;

    // A bad entry costs only itself. A well-formed file whose entries all fail still gives an
    // empty list, not nullopt, so the constructor does not set it aside and the next write
    // replaces it.
    QList<SpeedTestResult> results;
    for (const QJsonValue &entry : entries) {
        if (std::optional<SpeedTestResult> result = decodeResult(entry))
            results.append(std::move(*result));
    }
    return results;
}

} // namespace

QString SpeedTestStore::fileURL()
{
    // Worked out at the first call and kept for the life of the process.
    static const QString url = DatabaseFiles::directory() + QLatin1Char('/') + fileName();
    return url;
}

SpeedTestStore::SpeedTestStore(QString url, QObject *parent)
    : SpeedTestStore(std::move(url), Clock::system(), parent)
{
}

SpeedTestStore::SpeedTestStore(QString url, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_queue(QStringLiteral("me.orlicat.speedtests"))
{
    // The queue's first task: every write runs after it.
    m_queue.async(
        this, m_stored,
        [](auto &stored, const QString &url, const QDateTime &now) {
            // readFile gives nullopt for a missing file as well; the exists() test below tells a
            // first run, which needs nothing, from a file that could not be read.
            if (const std::optional<QList<SpeedTestResult>> results = readFile(url)) {
                stored.results = trimmed(*results);
            } else if (QFileInfo::exists(url)) {
                // Someone's results may still be in there: keep them out of the next write's way.
                if (const std::optional<QString> aside = setFileAside(url, now))
                    qCWarning(lcSpeedTests).noquote() << "cannot read the speed-test results; kept them as" << *aside;
                else
                    qCWarning(lcSpeedTests).noquote() << "cannot read the speed-test results nor set them aside";
            }
            // Handed to adoptStored, while stored.results stays behind for writes that were queued
            // before adoption.
            return stored.results;
        },
        [this](const QList<SpeedTestResult> &stored) { adoptStored(stored); }, m_url, clock.now());
}

SpeedTestStore::~SpeedTestStore()
{
    // The writes asked for so far, unless the folder stopped answering: then they are left behind.
    const std::chrono::milliseconds wait = m_closeBy ? QueueWait::leftUntil(*m_closeBy) : closeWait;
    // An empty task run behind the queued ones shows that they have ended. A queue already found
    // stalled is not waited for a second time.
    if (m_stalled || !QueueWait::runWithin(m_queue, wait, [] {}))
        m_queue.abandon();
}

void SpeedTestStore::adoptStored(const QList<SpeedTestResult> &stored)
{
    // The flag is already set when deleteAll ran first; the late results are then ignored instead
    // of bringing deleted ones back.
    if (std::exchange(m_hasStored, true))
        return;
    // The results in memory go first, so they win over a stored one of the same date. With 3 added
    // and 20 stored, the 20 newest of the 23 remain. Nothing is written here: writes asked for
    // earlier merged the stored results on the queue themselves.
    setResults(trimmed(m_results + stored));
}

// Neither trims nor saves: callers pass a trimmed list and call write() afterwards where the file
// must follow.
void SpeedTestStore::setResults(const QList<SpeedTestResult> &results)
{
    assignIfChanged(m_results, results, [this] { Q_EMIT resultsChanged(); });
}

void SpeedTestStore::add(const SpeedTestResult &result)
{
    // Placed first so that the stable sort in trimmed() keeps the new result when an older one has
    // the same date. The list must be set before write(), which passes on m_results as it stands.
    QList<SpeedTestResult> results{result};
    results.append(m_results);
    setResults(trimmed(std::move(results)));
    write();
}

void SpeedTestStore::setLastError(const std::optional<QString> &error)
{
    assignIfChanged(m_lastError, error, [this] { Q_EMIT lastErrorChanged(); });
}

// Reads on the caller's thread, outside any store's queue, and leaves an unreadable file where it
// is.
QList<SpeedTestResult> SpeedTestStore::read(const QString &url)
{
    return trimmed(readFile(url).value_or(QList<SpeedTestResult>()));
}

// Sorting comes first, as both the limit and the duplicate test rely on it. Dates 5, 3, 5 sort to
// 5, 5, 3 and leave 5, 3, with the 5 that came first in the input.
QList<SpeedTestResult> SpeedTestStore::trimmed(QList<SpeedTestResult> results)
{
    std::stable_sort(results.begin(), results.end(),
                     [](const SpeedTestResult &a, const SpeedTestResult &b) { return a.date > b.date; });
    QList<SpeedTestResult> kept;
    for (SpeedTestResult &result : results) {
        if (kept.size() == capacity)
            break;
        // Sorted, so an equal date can only be the last one kept.
        if (kept.isEmpty() || kept.constLast().date != result.date)
            kept.append(std::move(result));
    }
    return kept;
}

// One value that cannot be saved refuses the whole list; write() then returns before touching the
// file, which keeps its former contents.
SpeedTestStore::Encoded SpeedTestStore::encode(const QList<SpeedTestResult> &results)
{
    const auto refused = [] {
        //: Kept as the store's last error; no screen shows it.
        return Encoded{{}, tr("A speed-test result holds a value that cannot be saved.")};
    };
    QJsonArray entries;
    for (const SpeedTestResult &r : results) {
        QJsonObject o;
        const std::optional<QString> date = internetDate(r.date);
        if (!date)
            return refused();
        o.insert(QStringLiteral("date"), *date);
        // Qt's JSON writer would turn these into null without a word.
        for (const auto &[key, value] : {std::pair{QStringLiteral("downloadBytesPerSecond"), r.downloadBytesPerSecond},
                                         std::pair{QStringLiteral("uploadBytesPerSecond"), r.uploadBytesPerSecond},
                                         std::pair{QStringLiteral("idleLatencyMs"), r.idleLatencyMs},
                                         std::pair{QStringLiteral("loadedLatencyMs"), r.loadedLatencyMs},
                                         std::pair{QStringLiteral("responsivenessRPM"), r.responsivenessRPM}}) {
            // An absent value leaves its key out, so it reads back as absent.
            if (!value)
                continue;
            if (!std::isfinite(*value))
                return refused();
            o.insert(key, *value);
        }
        o.insert(QStringLiteral("server"), r.server);
        if (r.city)
            o.insert(QStringLiteral("city"), *r.city);
        if (r.country)
            o.insert(QStringLiteral("country"), *r.country);
        o.insert(QStringLiteral("transferredBytes"), r.transferredBytes);
        if (r.engine)
            o.insert(QStringLiteral("engine"), rawValue(*r.engine));
        entries.append(o);
    }
    const QJsonObject root{{QStringLiteral("results"), entries}, {QStringLiteral("version"), fileVersion}};
    return {QJsonDocument(root).toJson(QJsonDocument::Compact), std::nullopt};
}

void SpeedTestStore::write()
{
    m_queue.async(
        this, m_stored,
        [](const auto &stored, const QList<SpeedTestResult> &results, bool withStored,
           const QString &url) -> std::optional<QString> {
            // Asked before the main thread had the stored results: they are kept too.
            const QList<SpeedTestResult> kept = withStored ? trimmed(results + stored.results) : results;
            const QString folder = QFileInfo(url).absolutePath();
            if (!PrivateFiles::makeFolder(folder))
                //: Kept as the store's last error; no screen shows it. %1 is a folder.
                return tr("Couldn't create the folder %1.").arg(folder);
            const Encoded encoded = encode(kept);
            if (encoded.error)
                return encoded.error;
            return SafeFile::write(url, encoded.json);
        },
        [this](const std::optional<QString> &error) {
            if (error)
                qCWarning(lcSpeedTests).noquote() << "cannot save the speed-test results:" << *error;
            // A success passes nullopt, which clears the error of an earlier write.
            setLastError(error);
        },
        m_results, !m_hasStored, m_url);
}

void SpeedTestStore::deleteAll()
{
    setResults({});
    // Stored results still on their way are deleted too.
    m_hasStored = true;
    // Runs behind the writes already queued, so the file they leave is removed too; a result added
    // after this call is written after the removal and creates the file anew.
    m_queue.async(m_stored, [](auto &stored, const QString &url) {
        stored.results.clear();
        QFile::remove(url);
    }, m_url);
}

// Asks the disk directly without waiting for the queue, so a write still pending is not counted.
quint64 SpeedTestStore::fileSizeBytes() const
{
    const QFileInfo info(m_url);
    return info.exists() ? quint64(info.size()) : 0;
}

bool SpeedTestStore::waitForWrites(std::chrono::milliseconds wait)
{
    // Set afresh at each call: a later wait that succeeds clears the stall, and the destructor
    // then waits for the queue again.
    m_stalled = !QueueWait::runWithin(m_queue, wait, [] {});
    if (m_stalled)
        qCWarning(lcSpeedTests) << "the speed-test results' last write did not end in time; left behind";
    return !m_stalled;
}

} // namespace Orlicat
