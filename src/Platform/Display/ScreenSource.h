#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

namespace Orlicat {

// One screen as the display server describes it.
struct ScreenDescription
{
    QString connector;           // output name: "eDP-1", "HDMI-1"
    QString name;                // the monitor's name for people; may be empty
    QRect geometry;              // in device-independent pixels (points)
    double devicePixelRatio = 1; // pixels per point
    double refreshRate = 0;      // hertz; 0 when unknown

    bool operator==(const ScreenDescription &) const = default;
};

// The screens of the display server, and word when they change. Read on the main thread.
class ScreenSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QList<ScreenDescription> screens() const = 0;

Q_SIGNALS:
    // A screen was added or removed, or one changed its mode, size or scale.
    void screensChanged();
};

} // namespace Orlicat
