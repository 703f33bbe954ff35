#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace Orlicat {

// How a long-lived view keeps up with its inputs. The view stores new inputs
// and calls `schedule()`; its refresh then runs once per turn of the event
// loop however many inputs changed, and only while the view is visible. A
// hidden view only remembers that it is stale and refreshes when it is shown
// again, before it is painted. A palette change schedules a refresh too.
//
// While a beat's readings are being read (the collector's pass), a refresh
// waits for them: the readings and the statuses the heartbeat publishes from
// them then draw in one paint, not two.
//
// The refresh itself builds the view's model with a pure function of the
// inputs, compares it with the model shown and touches widgets only where
// something changed.
class ViewRefresh final : public QObject
{
    Q_OBJECT

public:
    ViewRefresh(QWidget *view, std::function<void()> refresh);

    void schedule();
    // Runs a pending refresh at once, visible or not (tests, rendering to images).
    void flush();
    bool isStale() const { return m_stale; }
    // Runs a refresh that waited for a beat's readings.
    void released();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    QWidget *m_view;
    std::function<void()> m_refresh;
    bool m_stale = true;
    bool m_queued = false;
};

} // namespace Orlicat
