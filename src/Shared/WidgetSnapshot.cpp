/*
 * Carries the widget's snapshot between programs as JSON: write() encodes the record and replaces
 * the file, while read() checks folder and file, reads a bounded number of bytes and hands them to
 * decode(). Decoding is all or nothing: the small typed readers report a value of the wrong type,
 * and one such failure refuses the whole record. The key names are spelled out both in encoded()
 * and in the decoders, so a change on one side needs the same change on the other. Failures in
 * write() come back as text, while read() gives none whatever the cause.
 */
#include "Shared/WidgetSnapshot.h"

#include "Core/PrivateFiles.h"
#include "Core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orlicat {

namespace {

double toSeconds(const QDateTime &date)
{
    // The milliseconds become the fraction: 1500 ms since 1970 is stored as 1.5.
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime fromSeconds(double seconds)
{
    // Rounded, not cut off: a fraction such as 0.123 has no exact binary form, so the product may
    // lie just under the whole millisecond. The date comes back in UTC, whatever zone it had when
    // it was written.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

// The strict readers: a value of the wrong JSON type fails the whole record.
std::optional<QString> string(const QJsonObject &object, QLatin1StringView key)
{
    // An absent key gives an undefined value, which is no string either, so a missing field fails
    // like one of the wrong type.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<double> number(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

// A whole number that fits; 1.5 or 1e300 is no version or level.
std::optional<qint64> integer(const QJsonObject &object, QLatin1StringView key)
{
    const std::optional<double> value = number(object, key);
    // The bound lies just under 2^53 (about 9.007e15), up to which a double holds each whole
    // number exactly, so the cast below loses nothing and cannot overflow.
    if (!value || std::trunc(*value) != *value || std::fabs(*value) > 9.0e15)
        return std::nullopt;
    return qint64(*value);
}

// Absent or null: `present` false. Any other type but the expected: failure.
template <typename T>
struct Optional
{
    // False only for a value of the wrong type. An absent or null key keeps it true with an empty
    // `value`, so that decode() can tell a field left out from a broken one.
    bool ok = true;
    std::optional<T> value;
};

Optional<QString> optionalString(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        return {false, std::nullopt};
    return {true, value.toString()};
}

Optional<QDateTime> optionalDate(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return {false, std::nullopt};
    return {true, fromSeconds(value.toDouble())};
}

std::optional<WidgetSnapshot::Pillar> decodePillar(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = string(object, QLatin1StringView("id"));
    const auto name = string(object, QLatin1StringView("name"));
    const auto symbol = string(object, QLatin1StringView("symbol"));
    const auto summary = string(object, QLatin1StringView("summary"));
    const auto levelNumber = integer(object, QLatin1StringView("level"));
    if (!id || !name || !symbol || !summary || !levelNumber)
        return std::nullopt;
    // A 3 is a whole number but no known level; the row is refused rather than shown as normal.
    const std::optional<SnapshotLevel> level = snapshotLevel(*levelNumber);
    if (!level)
        return std::nullopt;
    // Filled by position, in the order the struct declares its members. All but the level are
    // strings, so swapping two of them there would still compile and mix up the texts.
    return WidgetSnapshot::Pillar{*id, *name, *symbol, *level, *summary};
}

std::optional<WidgetSnapshot::Value> decodeValue(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = string(object, QLatin1StringView("id"));
    const auto label = string(object, QLatin1StringView("label"));
    const auto text = string(object, QLatin1StringView("text"));
    if (!id || !label || !text)
        return std::nullopt;
    return WidgetSnapshot::Value{*id, *label, *text};
}

// Closes the descriptor it holds.
struct Descriptor
{
    // A negative number stands for no open file. A copy would close the same descriptor twice, so
    // keep the struct as a single local.
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

SnapshotLevel WidgetSnapshot::worst() const
{
    // The enumerators compare by their numbers, so a more severe level must keep the higher
    // number.
    SnapshotLevel level = SnapshotLevel::normal;
    for (const Pillar &pillar : pillars)
        level = std::max(level, pillar.level);
    return level;
}

bool WidgetSnapshot::isSnoozed(const QDateTime &now) const
{
    if (appClosed || !snoozedUntil)
        return false;
    return *snoozedUntil > now;
}

QString WidgetSnapshot::contentSignature(const QString &levels, const std::optional<QString> &advicePillar,
                                         const std::optional<QString> &lastEventSentence)
{
    return levels + QLatin1Char('|') + advicePillar.value_or(QString()) + QLatin1Char('|')
           + lastEventSentence.value_or(QString());
}

QByteArray WidgetSnapshot::encoded() const
{
    // QJsonObject keeps its keys in ascending order, which gives the sorted form.
    QJsonArray pillarArray;
    for (const Pillar &pillar : pillars) {
        pillarArray.append(QJsonObject{{QStringLiteral("id"), pillar.id},
                                       {QStringLiteral("level"), int(pillar.level)},
                                       {QStringLiteral("name"), pillar.name},
                                       {QStringLiteral("summary"), pillar.summary},
                                       {QStringLiteral("symbol"), pillar.symbol}});
    }
    QJsonArray valueArray;
    for (const Value &value : values) {
        valueArray.append(QJsonObject{{QStringLiteral("id"), value.id},
                                      {QStringLiteral("label"), value.label},
                                      {QStringLiteral("text"), value.text}});
    }
    QJsonObject object{{QStringLiteral("version"), double(version)},
                       {QStringLiteral("readAt"), toSeconds(readAt)},
                       {QStringLiteral("appClosed"), appClosed},
                       {QStringLiteral("language"), language},
                       {QStringLiteral("sentence"), sentence},
                       {QStringLiteral("pillars"), pillarArray},
                       {QStringLiteral("values"), valueArray}};
    // Unset fields are left out instead of written as null; decode() takes either as unset.
    if (snoozedUntil)
        object.insert(QStringLiteral("snoozedUntil"), toSeconds(*snoozedUntil));
    if (activeAdvice)
        object.insert(QStringLiteral("activeAdvice"), *activeAdvice);
    if (lastEventSentence)
        object.insert(QStringLiteral("lastEventSentence"), *lastEventSentence);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<WidgetSnapshot> WidgetSnapshot::decode(const QByteArray &bytes)
{
    // Tested before parsing, so oversized input costs no parse; exactly 65536 bytes still pass.
    if (bytes.size() > maximumFileBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    const auto version = integer(object, QLatin1StringView("version"));
    const auto readAt = number(object, QLatin1StringView("readAt"));
    const QJsonValue appClosed = object.value(QLatin1StringView("appClosed"));
    const auto language = string(object, QLatin1StringView("language"));
    const auto sentence = string(object, QLatin1StringView("sentence"));
    const QJsonValue pillars = object.value(QLatin1StringView("pillars"));
    const QJsonValue values = object.value(QLatin1StringView("values"));
    // These seven must be present with the right type, though the arrays may be empty. Keys not
    // asked for are ignored, so an additional key alone does not make a record unreadable here.
    if (!version || !readAt || !appClosed.isBool() || !language || !sentence || !pillars.isArray()
        || !values.isArray())
        return std::nullopt;
    // A reader never shows a file written by a newer format.
    if (*version > currentVersion)
        return std::nullopt;

    const Optional<QDateTime> snoozedUntil = optionalDate(object, QLatin1StringView("snoozedUntil"));
    const Optional<QString> activeAdvice = optionalString(object, QLatin1StringView("activeAdvice"));
    const Optional<QString> lastEvent = optionalString(object, QLatin1StringView("lastEventSentence"));
    if (!snoozedUntil.ok || !activeAdvice.ok || !lastEvent.ok)
        return std::nullopt;

    WidgetSnapshot snapshot;
    snapshot.version = *version;
    snapshot.readAt = fromSeconds(*readAt);
    snapshot.appClosed = appClosed.toBool();
    snapshot.language = *language;
    snapshot.sentence = *sentence;
    for (const QJsonValue &row : pillars.toArray()) {
        const std::optional<Pillar> pillar = decodePillar(row);
        if (!pillar)
            return std::nullopt; // one bad row makes the whole file unreadable
        snapshot.pillars.append(*pillar);
    }
    for (const QJsonValue &row : values.toArray()) {
        const std::optional<Value> value = decodeValue(row);
        if (!value)
            return std::nullopt;
        snapshot.values.append(*value);
    }
    snapshot.snoozedUntil = snoozedUntil.value;
    snapshot.activeAdvice = activeAdvice.value;
    snapshot.lastEventSentence = lastEvent.value;
    return snapshot;
}

std::optional<QString> WidgetSnapshot::write(const QString &directory, SafeFile::Flush flush) const
{
    // The folder is the user's own: nobody else reads the snapshot or places
    // files in it, and a link or another user's folder in its place is refused.
    if (!PrivateFiles::makeFolder(directory))
        return QStringLiteral("cannot create the folder %1, or it is a link or not yours").arg(directory);

    // Comes after the folder check because the steps below remove and write files in that folder.
    const QByteArray bytes = encoded();
    const QString path = QDir(directory).filePath(fileName);
    // A safe write follows a link; a link in our place is removed instead.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return QStringLiteral("cannot replace the link %1").arg(path);
    return SafeFile::write(path, bytes, SafeFile::ownerOnly, flush);
}

std::optional<WidgetSnapshot> WidgetSnapshot::read(const QString &directory)
{
    // Only what the user's own Orlicat wrote is shown: the folder and the
    // file are theirs, not links, and nobody else may write them.
    if (PrivateFiles::checkFolder(directory) != PrivateFiles::Refusal::none)
        return std::nullopt;
    const QByteArray path = QFile::encodeName(QDir(directory).filePath(fileName));
    // O_NOFOLLOW makes the open fail when the file itself is a link, and O_NONBLOCK keeps it from
    // waiting when a pipe without a writer has that name. The checks that follow use the
    // descriptor, so they concern the very file that is read, even if the name is given to another
    // file meanwhile.
    Descriptor file{::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0 || PrivateFiles::check(file.fd, false) != PrivateFiles::Refusal::none)
        return std::nullopt;
    // Spares reading a file that is already too large. The loop tests again, as the size may
    // change after this.
    struct stat facts{};
    if (::fstat(file.fd, &facts) != 0 || facts.st_size > maximumFileBytes)
        return std::nullopt;

    QByteArray bytes;
    char buffer[8192];
    for (;;) {
        // A read may return fewer bytes than asked for, so only a count of 0 means the end; a call
        // interrupted by a signal is repeated.
        const ssize_t count = ::read(file.fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        bytes.append(buffer, count);
        // Tested after each block, so at most 65536 + 8192 = 73728 bytes are held before giving
        // up.
        if (bytes.size() > maximumFileBytes)
            return std::nullopt; // grew while being read
    }
    // An empty file arrives here as no bytes, fails to parse and gives none.
    return decode(bytes);
}

} // namespace Orlicat
