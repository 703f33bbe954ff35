#pragma once

#include "Readings/BeatReadings.h"

#include <QObject>

namespace Orlicat {

// The latest beat's readings, published once a beat for every view that shows
// that beat's figures: the tray, the popover, the window and the widget all
// draw from the one value, never from a monitor read at a moment of their own.
class ReadingsFeed final : public QObject
{
    Q_OBJECT

public:
    explicit ReadingsFeed(QObject *parent = nullptr);

    // The readings of the latest beat; empty (every reading at its default) before the first.
    const BeatReadings &current() const { return m_current; }
    // Makes `readings` the current beat's and tells the views.
    void publish(BeatReadings readings);

Q_SIGNALS:
    // A beat was published: its readings and the statuses evaluated from them are in.
    void changed();

private:
    BeatReadings m_current;
};

} // namespace Orlicat
