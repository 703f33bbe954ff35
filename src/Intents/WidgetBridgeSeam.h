#pragma once

#include "History/ProblemEvent.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace Orlicat {

class AlertEngine;

// One value row of the desktop widget's snapshot.
struct WidgetValue
{
    QString id;
    QString label;
    QString text;

    bool operator==(const WidgetValue &) const = default;
};

// Publishes the snapshot the desktop widget reads.
class AbstractWidgetBridge
{
public:
    using Values = std::function<QList<WidgetValue>()>;

    virtual ~AbstractWidgetBridge() = default;
    // `values` is evaluated only when the bridge writes; `lastEvent` is the
    // ongoing or else the last finished problem event.
    virtual void update(const AlertEngine &alerts, const Values &values, const std::optional<ProblemEvent> &lastEvent,
                        const std::optional<QDateTime> &snoozedUntil, const QDateTime &now, bool closing) = 0;

    // How long the final snapshot (the update with `closing`) may wait for its
    // write: what the quit's deadline leaves it. Before that update.
    virtual void setQuitWait(std::chrono::milliseconds wait) { (void)wait; }

    // Called when the snapshot could not be written, once until a write succeeds again.
    std::function<void(const QString &message)> onCannotWrite;
};

// Writes nothing.
class NoWidgetBridge final : public AbstractWidgetBridge
{
public:
    void update(const AlertEngine &, const Values &, const std::optional<ProblemEvent> &,
                const std::optional<QDateTime> &, const QDateTime &, bool) override
    {
    }
};

} // namespace Orlicat
