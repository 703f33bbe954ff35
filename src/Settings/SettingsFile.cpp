/*
 * Converts settings between memory and a JSON document in which each value carries the name of its
 * type. normalized() narrows a value to the types that encode() can write, document() builds the
 * text, and read() loads it through decode(). An entry that cannot be decoded is kept in its raw
 * form, and document() accepts such entries again so that a save can preserve them. When the file
 * as a whole cannot be used, the returned state says why, and the writable flag tells the caller
 * whether it may be replaced.
 */
#include "Settings/SettingsFile.h"

#include "Core/FileAside.h"
#include "Core/SafeFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace Orlicat::SettingsFile {

namespace {

constexpr int fileFormat = 1;

} // namespace

// One stored value is an object with a single member naming its type, so that
// an Int stays an Int and bytes survive: {"double": 1}, {"int": 2},
// {"bool": true}, {"string": "x"}, {"strings": ["a"]}, {"bytes": "<base64>"}.
QJsonValue encode(const QVariant &value)
{
    // Knows the types that normalized() produces and no others. A plain int ends in the default
    // branch and becomes a JSON null, which decode() refuses, so values have to be normalized
    // first.
    switch (value.typeId()) {
    case QMetaType::Double:
        return QJsonObject{{QStringLiteral("double"), value.toDouble()}};
    case QMetaType::LongLong:
        return QJsonObject{{QStringLiteral("int"), value.toLongLong()}};
    case QMetaType::Bool:
        return QJsonObject{{QStringLiteral("bool"), value.toBool()}};
    case QMetaType::QString:
        return QJsonObject{{QStringLiteral("string"), value.toString()}};
    case QMetaType::QStringList:
        return QJsonObject{{QStringLiteral("strings"), QJsonArray::fromStringList(value.toStringList())}};
    case QMetaType::QByteArray:
        // JSON has no type for bytes. Base64 is plain ASCII, so the Latin-1 conversion loses
        // nothing.
        return QJsonObject{
            {QStringLiteral("bytes"), QString::fromLatin1(value.toByteArray().toBase64())}};
    default:
        return {};
    }
}

namespace {

std::optional<QVariant> decode(const QJsonValue &entry)
{
    const QJsonObject object = entry.toObject();
    // Exactly one member is required, because its key is the type; with two, it would be unclear
    // which one counts.
    if (!entry.isObject() || object.size() != 1)
        return std::nullopt;
    const QString type = object.constBegin().key();
    const QJsonValue v = object.constBegin().value();
    if (type == QLatin1String("double") && v.isDouble())
        return QVariant(v.toDouble());
    if (type == QLatin1String("int") && v.isDouble()) {
        // JSON has a single number type, so wholeness is checked here: {"int": 2.5} is refused and
        // {"int": 2.0} gives 2. The bound is 2 to the power of 53, beyond which neighbouring whole
        // numbers can share one double.
        const double d = v.toDouble();
        if (std::trunc(d) != d || std::abs(d) > 9007199254740992.0) // exact in a double
            return std::nullopt;
        return QVariant(qint64(v.toInteger()));
    }
    if (type == QLatin1String("bool") && v.isBool())
        return QVariant(v.toBool());
    if (type == QLatin1String("string") && v.isString())
        return QVariant(v.toString());
    if (type == QLatin1String("strings") && v.isArray()) {
        QStringList list;
        for (const QJsonValue &item : v.toArray()) {
            // One item of another type refuses the whole list, so the raw entry is kept and not a
            // shortened list.
            if (!item.isString())
                return std::nullopt;
            list.append(item.toString());
        }
        return QVariant(list);
    }
    if (type == QLatin1String("bytes") && v.isString()) {
        // Strict decoding, because Qt's default mode skips invalid characters and would return
        // different bytes without an error.
        const auto bytes = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            return std::nullopt;
        return QVariant(*bytes);
    }
    return std::nullopt;
}

void setAside(Contents &loaded, const QString &path, const QDateTime &now, bool readOnly, const QString &reason)
{
    loaded.state = State::setAside;
    // A read-only caller changes nothing on disk: the file keeps its name and just the state and a
    // warning report it.
    if (readOnly) {
        qCWarning(lcSettings).noquote() << "settings: cannot parse" << path << "(" + reason + ") - using the defaults";
        return;
    }
    if (const std::optional<QString> aside = setFileAside(path, now)) {
        loaded.keptAs = aside;
        qCWarning(lcSettings).noquote() << "settings: cannot parse" << path << "(" + reason + ") - kept as"
                                        << QFileInfo(*aside).fileName() << "and using the defaults";
    } else {
        qCWarning(lcSettings).noquote() << "settings: cannot parse" << path << "(" + reason + ")"
                                        << "and cannot set it aside - using the defaults;"
                                        << "changes are not saved in this run";
        // The file is still at its path, and a save would overwrite the one copy of the user's
        // settings; the flag tells the caller not to.
        loaded.writable = false;
    }
}

} // namespace

QByteArray document(const QVariantMap &values, const QHash<QString, QJsonValue> &unreadable)
{
    QJsonObject entries;
    // The raw entries go in first, and insert() replaces an existing key, so a setting that has
    // been given a new value since is written with that value.
    for (auto it = unreadable.constBegin(); it != unreadable.constEnd(); ++it)
        entries.insert(it.key(), it.value());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        entries.insert(it.key(), encode(it.value()));
    const QJsonObject root{{QStringLiteral("format"), fileFormat}, {QStringLiteral("values"), entries}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Contents read(const QString &path, const QDateTime &now, bool readOnly)
{
    Contents loaded;
    const SafeFile::Read file = SafeFile::read(path, maximumFileBytes);
    switch (file.outcome) {
    case SafeFile::Read::Outcome::read:
        break;
    case SafeFile::Read::Outcome::missing:
        // No warning is logged and nothing is set aside, since having no file is the normal state
        // before the first save.
        loaded.state = State::missing;
        return loaded;
    case SafeFile::Read::Outcome::notRegular:
    case SafeFile::Read::Outcome::tooLarge:
        // A pipe, a device or a huge file in its place is no settings file.
        setAside(loaded, path, now, readOnly, file.error);
        return loaded;
    case SafeFile::Read::Outcome::unreadable:
        // Unreadable is not corrupt: leave the file alone and never replace it.
        qCWarning(lcSettings).noquote() << "settings: cannot read" << path << "-" << file.error
                                        << "- using the defaults; changes are not saved in this run";
        loaded.state = State::unreadable;
        loaded.writable = false;
        loaded.readError = QStringLiteral("settings cannot be read from %1: %2; using the defaults, and nothing is "
                                          "saved in this run")
                               .arg(path, file.error);
        return loaded;
    }
    const QByteArray &data = file.bytes;

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        setAside(loaded, path, now, readOnly, QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
        return loaded;
    }
    const QJsonValue values = document.object().value(QLatin1String("values"));
    // object() of a document that holds an array is empty, so the lookup above is harmless before
    // this check. Well-formed JSON of the wrong shape is treated like a syntax error.
    if (!document.isObject() || !values.isObject()) {
        setAside(loaded, path, now, readOnly, QStringLiteral("no settings object"));
        return loaded;
    }
    loaded.state = State::read;
    const QJsonObject entries = values.toObject();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        // Entries are judged one by one, so a damaged value does not cost the user the others, and
        // the state stays `read`.
        if (const auto decoded = decode(it.value())) {
            loaded.persistent.insert(it.key(), *decoded);
        } else {
            qCWarning(lcSettings).noquote() << "settings: kept an unreadable value of" << it.key() << "unchanged";
            loaded.unreadable.insert(it.key(), it.value());
        }
    }
    return loaded;
}

// Brings a value to one of the six types that encode() writes. An invalid QVariant as the result
// means that the value cannot be stored.
QVariant normalized(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // JSON cannot express infinity or NaN, so they are refused here.
        if (!std::isfinite(value.toDouble()))
            return {};
        return QVariant(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return QVariant(value.toLongLong());
    case QMetaType::ULongLong:
        // A number above 9223372036854775807 does not fit qint64 and would change its value in the
        // conversion, so it is refused.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return {};
        return QVariant(value.toLongLong());
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QByteArray:
        return value;
    // A generic list is accepted when each item is a string, and then becomes a QStringList. An
    // empty list passes as well, since no item objects.
    case QMetaType::QVariantList: {
        QStringList list;
        for (const QVariant &item : value.toList()) {
            if (item.typeId() != QMetaType::QString)
                return {};
            list.append(item.toString());
        }
        return QVariant(list);
    }
    default:
        return {};
    }
}

} // namespace Orlicat::SettingsFile
