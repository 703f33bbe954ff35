#pragma once

#include "Core/SafeFile.h"
#include "Shared/SnapshotLevel.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

// The record the application publishes for the desktop widget, as one small
// JSON file in the shared folder. The application alone writes it.
struct WidgetSnapshot
{
    // One row per evaluated pillar.
    struct Pillar
    {
        QString id;
        QString name;
        QString symbol;
        SnapshotLevel level = SnapshotLevel::normal;
        QString summary;

        bool operator==(const Pillar &) const = default;
    };

    // One headline figure.
    struct Value
    {
        QString id;
        QString label;
        QString text;

        bool operator==(const Value &) const = default;
    };

    static constexpr int currentVersion = 1;
    static constexpr QLatin1StringView fileName{"widget-snapshot.json"};
    static constexpr QLatin1StringView widgetKind{"OrlicatStatus"};
    // A file larger than this is no snapshot of ours and is not parsed.
    static constexpr qint64 maximumFileBytes = 64 * 1024;

    qint64 version = currentVersion;
    QDateTime readAt;
    bool appClosed = false;
    QString language;
    QString sentence;
    QList<Pillar> pillars;
    QList<Value> values;
    std::optional<QDateTime> snoozedUntil;
    std::optional<QString> activeAdvice;
    std::optional<QString> lastEventSentence;

    bool operator==(const WidgetSnapshot &) const = default;

    // The highest level among the rows; normal without rows.
    SnapshotLevel worst() const;
    // A closed application mutes nothing; a deadline equal to `now` has passed.
    bool isSnoozed(const QDateTime &now) const;

    // "levels|advicePillar|lastEvent", an absent part counting as empty.
    static QString contentSignature(const QString &levels, const std::optional<QString> &advicePillar,
                                    const std::optional<QString> &lastEventSentence);

    // Compact JSON with sorted keys; dates as seconds since 1970.
    QByteArray encoded() const;
    // None for anything but a complete record of a version this reader knows.
    static std::optional<WidgetSnapshot> decode(const QByteArray &bytes);

    // Replaces the file in `directory` whole; the error text on failure.
    std::optional<QString> write(const QString &directory,
                                 SafeFile::Flush flush = SafeFile::Flush::toDisk) const;
    // None when the file is missing, unreadable, not a regular file, too large
    // or no valid record.
    static std::optional<WidgetSnapshot> read(const QString &directory);
};

} // namespace Orlicat
