#pragma once

#include "Shared/WidgetSnapshot.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace Orlicat {

// What the mute toggle shows: whether notifications are muted now, and until when.
struct MuteValue
{
    bool isOn = false;
    // Set only while `isOn`.
    std::optional<QDateTime> until;

    bool operator==(const MuteValue &) const = default;
};

// The toggle's state, read back from the published snapshot, so that it
// follows what the application has actually done.
class MuteControl
{
    Q_DECLARE_TR_FUNCTIONS(MuteControl)

public:
    using Reader = std::function<std::optional<WidgetSnapshot>()>;

    // Off with no end, whatever the file says.
    static MuteValue previewValue() { return {}; }
    // Reads the file anew: on only while the running application's mute
    // deadline lies ahead; any failure reads as off.
    static MuteValue currentValue(const Reader &read, const QDateTime &now);

    // "Mute notifications".
    static QString title();
    static QString symbol(bool isOn);
    // Given the toggle's state: "Off", "Until <short time>" or "On".
    static QString valueLabel(bool state, const MuteValue &value, const QLocale &locale);
};

// The button that runs the application's latency test.
class LatencyControl
{
    Q_DECLARE_TR_FUNCTIONS(LatencyControl)

public:
    // "Test latency".
    static QString title();
    static QString symbol() { return QStringLiteral("stopwatch"); }
};

} // namespace Orlicat
