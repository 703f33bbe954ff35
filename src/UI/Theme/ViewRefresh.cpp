#include "UI/Theme/ViewRefresh.h"

#include "Core/Collector.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace Orlicat {

namespace {

// Holds the views' refreshes while a beat's readings are being read: a
// refresh asked for meanwhile would paint the beat before, and the pass's
// readings with the heartbeat's statuses of the beat (which runs once they
// are in) would paint again a moment later. Held refreshes run together once
// the pass is in, so their repaints make one; a pass held up in the kernel
// holds no view past `longestWait`.
class BeatHold final : public QObject
{
public:
    static constexpr int longestWait = Collector::longestStepWait; // as long as the heartbeat waits

    static BeatHold &shared()
    {
        static QPointer<BeatHold> hold;
        if (!hold)
            hold = new BeatHold(QCoreApplication::instance());
        return *hold;
    }

    // Whether `refresh` waits for the pass under way; it is released once.
    bool holds(ViewRefresh *refresh)
    {
        Collector *collector = Collector::shared();
        if (!collector || !collector->isPassUnderWay())
            return false;
        if (collector != m_collector) {
            if (m_collector)
                disconnect(m_collector, nullptr, this, nullptr);
            m_collector = collector;
            connect(collector, &Collector::passApplied, this, &BeatHold::release);
        }
        m_held.append(refresh);
        if (!m_deadline.isActive())
            m_deadline.start();
        return true;
    }

private:
    explicit BeatHold(QObject *parent)
        : QObject(parent)
    {
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(longestWait);
        connect(&m_deadline, &QTimer::timeout, this, &BeatHold::release);
    }

    void release()
    {
        m_deadline.stop();
        const QList<QPointer<ViewRefresh>> held = std::exchange(m_held, {});
        for (const QPointer<ViewRefresh> &refresh : held) {
            if (refresh)
                refresh->released();
        }
    }

    QPointer<Collector> m_collector;
    QList<QPointer<ViewRefresh>> m_held;
    QTimer m_deadline;
};

// The refreshes running in this turn (main thread). A refresh that hands a
// part of its view new inputs has that part refreshed before it returns, not
// a turn later: the parts then draw in the repaint their view asks for.
struct RefreshRound
{
    QList<QPointer<ViewRefresh>> asked;
    // Ran once in this round: asked again, it waits for the next turn, so
    // that a refresh that asks for itself does not run on forever.
    QSet<const ViewRefresh *> ran;
};

RefreshRound *currentRound = nullptr;

} // namespace

ViewRefresh::ViewRefresh(QWidget *view, std::function<void()> refresh)
    : QObject(view)
    , m_view(view)
    , m_refresh(std::move(refresh))
{
    view->installEventFilter(this);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &ViewRefresh::schedule);
}

void ViewRefresh::schedule()
{
    m_stale = true;
    if (m_queued || !m_view->isVisible())
        return;
    m_queued = true;
    if (currentRound && !currentRound->ran.contains(this)) {
        currentRound->asked.append(this);
        return;
    }
    QMetaObject::invokeMethod(this, &ViewRefresh::run, Qt::QueuedConnection);
}

void ViewRefresh::flush()
{
    if (!m_stale)
        return;
    m_stale = false;
    if (currentRound) {
        currentRound->ran.insert(this);
        m_refresh();
        return;
    }
    RefreshRound round;
    round.ran.insert(this);
    currentRound = &round;
    m_refresh();
    // What the refreshes asked for, in order; the list grows as they run.
    for (qsizetype i = 0; i < round.asked.size(); ++i) {
        if (ViewRefresh *asked = round.asked.at(i))
            asked->released();
    }
    currentRound = nullptr;
}

void ViewRefresh::run()
{
    if (m_view->isVisible() && BeatHold::shared().holds(this))
        return; // still queued: released with the beat's readings
    released();
}

void ViewRefresh::released()
{
    m_queued = false;
    if (m_view->isVisible())
        flush();
}

bool ViewRefresh::eventFilter(QObject *watched, QEvent *event)
{
    // Shown: catch up before the first paint.
    if (watched == m_view && event->type() == QEvent::Show)
        flush();
    return QObject::eventFilter(watched, event);
}

} // namespace Orlicat
