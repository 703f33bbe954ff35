#pragma once

#include <QDateTime>
#include <QObject>

#include <optional>

namespace Orlicat {

// What the popover asks of the network beyond a beat's readings: a round of
// pings now ("Test now") and whether one is under way, which answers the
// press at once rather than at the next beat, and fresh details when it
// opens. Main thread.
class NetworkCommands : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isMeasuring() const = 0;
    virtual std::optional<QDateTime> lastMeasuredAt() const = 0;
    // Three pings to every target now, as a person's request.
    virtual void testNow() = 0;
    // Reads the addresses, router and name servers again.
    virtual void refreshDetails() = 0;

Q_SIGNALS:
    void isMeasuringChanged();
    void lastMeasuredAtChanged();
};

} // namespace Orlicat
