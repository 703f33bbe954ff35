#pragma once

#include "Alerts/Pillar.h"
#include "Settings/SettingsEnums.h"
#include "History/EventDelivery.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace Orlicat {

// One problem of one pillar, from its report until the pillar was normal again.
struct ProblemEvent
{
    qint64 id = 0;
    Pillar pillar = Pillar::network;
    AlertLevel level = AlertLevel::warning; // the highest it reached
    QDateTime startedAt;
    std::optional<QDateTime> endedAt; // absent while open
    double warningSeconds = 0;
    double criticalSeconds = 0;
    QString title;
    QString message;
    std::optional<QString> culprit;
    EventDelivery delivery = EventDelivery::unknown;
    // The language `title` and `message` were written in; empty when not known.
    QString language;

    bool operator==(const ProblemEvent &) const = default;

    bool isOngoing() const { return !endedAt.has_value(); }
    // "<when it started> · ongoing" or "<when> · <counted time>".
    QString whenText(const QDateTime &now) const;
};

} // namespace Orlicat
