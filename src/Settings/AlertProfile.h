#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace Orlicat {

class UserDefaults;

// A named set of the alerting settings: the eighteen limits and twelve
// switches that the live settings carry for the active profile.
struct AlertProfile
{
    QUuid id;
    QString name;
    bool isBuiltIn = false;
    QMap<QString, double> limits;
    QMap<QString, bool> flags;

    bool operator==(const AlertProfile &) const = default;

    // The settings a profile holds, in the order they are captured and applied.
    static const QStringList &limitKeys();
    static const QStringList &flagKeys();

    static constexpr QUuid defaultID{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr QUuid workID{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    static constexpr QUuid gamingID{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};

    // Default, Work and Gaming with their literal values and translated names;
    // made afresh on each call.
    static QList<AlertProfile> builtIns();

    // A profile holding the current settings: 0 for a limit that holds no
    // number, false for a switch that holds nothing.
    static AlertProfile capture(const UserDefaults &defaults, const QUuid &id, const QString &name,
                                bool isBuiltIn);
    // Writes the values into the settings; a limit that is missing or not
    // finite, and a missing switch, are removed so that the default applies.
    void apply(UserDefaults &defaults) const;

    // The stored object: "flags", "id", "isBuiltIn", "limits", "name". None
    // when a limit is not finite (JSON cannot hold it).
    std::optional<QJsonObject> toJson() const;
    // None unless every member is present with its type and the id is a UUID.
    static std::optional<AlertProfile> fromJson(const QJsonValue &value);
};

} // namespace Orlicat
