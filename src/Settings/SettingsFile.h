#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QString>
#include <QVariantMap>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcSettings)

namespace Orlicat {

// The settings file's form: reading it into values, and writing values back in it.
namespace SettingsFile {

// What the store found at its path when it was made (unreadable also while a
// read at launch has not ended).
enum class State { read, missing, setAside, unreadable };

// Larger files are not settings: they are set aside unread.
inline constexpr qint64 maximumFileBytes = 4 * 1024 * 1024;

// What a read of the file found.
struct Contents
{
    std::optional<QString> refusal; // the folder is not the user's alone
    std::optional<QString> readError; // why the file there could not be read (EIO), for the person
    State state = State::missing;
    QVariantMap persistent;
    QHash<QString, QJsonValue> unreadable;
    bool writable = true;
    std::optional<QString> keptAs; // where a file that could not be parsed was set aside
};

// Reads `path`; a file that cannot be parsed is set aside beside it, named
// after `now`, unless `readOnly`.
Contents read(const QString &path, const QDateTime &now, bool readOnly);

// `value` in the store's canonical type (qint64 for every integer,
// QStringList for a list of strings); invalid when it is not storable.
QVariant normalized(const QVariant &value);

// One stored value in the file's own form; undefined for a type the store refuses.
QJsonValue encode(const QVariant &value);

// The whole file of `values`, with the entries this version could not read kept as they were.
QByteArray document(const QVariantMap &values, const QHash<QString, QJsonValue> &unreadable);

} // namespace SettingsFile

} // namespace Orlicat
