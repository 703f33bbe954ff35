// What the open popover repaints from beat to beat: nothing when nothing it
// shows changed, and a changed figure only in its own area. Each repaint is
// sent to the display as image data.

#include "UI/Popover/PopoverHeader.h"
#include "UI/Popover/PopoverWindow.h"
#include "UI/Popover/SimpleDashboard.h"
#include "UI/Theme/StatusHeadline.h"
#include "UI/Theme/StatusDot.h"

#include "Alerts/SilenceCenter.h"
#include "App/MonitorSeries.h"
#include "Monitors/System/CPUMonitor.h"
#include "Readings/ReadingsFeed.h"
#include "UI/Charts/Sparkline.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/FitLabel.h"
#include "fakes/Alerts/EngineFixture.h"
#include "fakes/CpuMemory/FakeCpuLoadSource.h"
#include "fakes/FakeClock.h"
#include "support/SystemSampling.h"
#include "support/TestSupport.h"

#include <QAnimationDriver>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>


using namespace Orlicat;
using TestSupport::spinUntil;

namespace PopoverRepaintTest {

// Animations (fades of dots, edges and highlights) move only when told to:
// what repaints is then the beat's doing, never a fade's next frame.
class SteppedAnimations final : public QAnimationDriver
{
public:
    SteppedAnimations() { install(); }
    ~SteppedAnimations() override { uninstall(); }

    qint64 elapsed() const override { return m_elapsed; }
    // Runs every animation under way to its end.
    void finish()
    {
        m_elapsed += 60'000;
        advance();
    }
    // One frame of the display's: what runs moves on by `ms`.
    void step(int ms)
    {
        m_elapsed += ms;
        advance();
    }

protected:
    // Its time counts from its start, as the animations' clock expects.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};

// Counts the paint events of one window's widgets, each with the area it
// repaints in the window's coordinates. A one-pixel mark in the window's
// corner, repainted on demand, tells when the window's pending repaints have
// been made: they are made together with its own.
class RepaintCounter final : public QObject
{
public:
    struct Paint
    {
        QPointer<QWidget> widget;
        QString name;
        QRect area; // the repainted area's bounds, in window coordinates
        int windowHeight = 0;
    };

    explicit RepaintCounter(QWidget *window)
        : m_window(window)
        , m_mark(new QWidget(window))
    {
        m_mark->setGeometry(0, 0, 1, 1);
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark->show();
        qApp->installEventFilter(this);
    }
    ~RepaintCounter() override
    {
        qApp->removeEventFilter(this);
        delete m_mark.data();
    }

    // Waits until the repaints asked for so far are made, then hands them over.
    QList<Paint> settle()
    {
        m_markPainted = false;
        m_mark->raise();
        m_mark->update();
        spinUntil([this] { return m_markPainted; });
        return std::exchange(m_paints, {});
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() != m_window)
            return false;
        if (widget == m_mark) {
            m_markPainted = true;
            return false;
        }
        // The mark's own pixel is painted over by what lies under it.
        const QRegion region = static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(m_window, QPoint()))
                               - QRegion(m_mark->geometry());
        if (!region.isEmpty())
            m_paints.append({widget, nameOf(widget), region.boundingRect(), m_window->height()});
        return false;
    }

private:
    static QString nameOf(const QWidget *widget)
    {
        QStringList names;
        for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
            names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                    : w->objectName());
        return names.join(QLatin1Char('/'));
    }

    QWidget *m_window;
    QPointer<QWidget> m_mark;
    bool m_markPainted = false;
    QList<Paint> m_paints;
};

} // namespace PopoverRepaintTest

using namespace PopoverRepaintTest;

namespace PopoverRepaintTest {

PillarStatus status(Pillar pillar, const QString &summary)
{
    PillarStatus s;
    s.pillar = pillar;
    s.level = AlertLevel::normal;
    s.summary = summary;
    return s;
}

SimpleDashboardInputs everyday(const QDateTime &now)
{
    SimpleDashboardInputs in;
    in.now = now;
    in.connection = {true, QStringLiteral("Wi-Fi"), QStringLiteral("Casa Azul"), QStringLiteral("wlp2s0")};
    in.pingInterval = 5;
    in.overview = QStringLiteral("Memory is fine: Firefox uses 6.2 GB.");
    in.statuses = {status(Pillar::network, QStringLiteral("18 ms · strong signal")),
                   status(Pillar::cpu, QStringLiteral("Calm · 12%")),
                   status(Pillar::memory, QStringLiteral("Plenty free · 9.1 GB of 16 GB")),
                   status(Pillar::disk, QStringLiteral("Plenty of space · 212 GB free")),
                   status(Pillar::thermal, QStringLiteral("Normal · CPU 52 °C"))};
    in.vpns = {QStringLiteral("wg0")};
    in.vpnNames = {QStringLiteral("Work")};
    ProblemEvent event;
    event.title = QStringLiteral("Memory was under pressure");
    event.startedAt = now.addSecs(-300);
    event.level = AlertLevel::warning;
    in.lastEvent = event;
    return in;
}

// The Simple dashboard open on screen, showing whatever `inputs` hold at each refresh.
struct OpenDashboard
{
    OpenDashboard()
        : center(*engine.defaults, engine.clock.now())
    {
        sources.engine = engine.engine.get();
        sources.defaults = engine.defaults.get();
        sources.clock = &engine.clock;
        sources.silence = {engine.defaults.get(), &center, &engine.clock};
        sources.processActions = ProcessActions::Environment::system(nullptr);
        inputs = everyday(engine.clock.now());
        view = new SimpleDashboard(sources, PopoverActions{}, &window);
        view->setReader([this] { return inputs; });
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        view->refreshNow();
        window.show();
    }

    EngineFixture engine;
    SilenceCenter center;
    PopoverSources sources;
    SimpleDashboardInputs inputs;
    QWidget window;
    SimpleDashboard *view = nullptr;
};

void setSummary(SimpleDashboardInputs &in, Pillar pillar, const QString &text)
{
    for (PillarStatus &s : in.statuses)
        if (s.pillar == pillar)
            s.summary = text;
}

QString textOf(const QWidget *widget)
{
    if (const auto *text = qobject_cast<const ClampedText *>(widget))
        return text->text();
    if (const auto *label = qobject_cast<const FitLabel *>(widget))
        return label->text();
    return {};
}

QRect partRect(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint()), widget->size());
}

} // namespace PopoverRepaintTest

// A beat whose figures are those already shown repaints nothing; a beat that
// changes one figure repaints that figure: inside its own text, and less than
// the text's width (the words around it stay on screen as they are).
TEST(PopoverRepaint, ABeatRepaintsOnlyTheFigureThatChanged)
{
    struct Case
    {
        const char *name;
        std::function<void(SimpleDashboardInputs &)> change;
        // The text the figure is part of.
        std::function<QWidget *(SimpleDashboard &)> part;
    };
    const auto rowText = [](Pillar pillar) {
        return [pillar](SimpleDashboard &view) -> QWidget * { return view.row(pillar)->findChild<ClampedText *>(); };
    };
    const QList<Case> cases{
        {"a row's figure at the end", [](SimpleDashboardInputs &in) { setSummary(in, Pillar::cpu, QStringLiteral("Calm · 13%")); },
         rowText(Pillar::cpu)},
        {"a row's figure at the start", [](SimpleDashboardInputs &in) { setSummary(in, Pillar::network, QStringLiteral("19 ms · strong signal")); },
         rowText(Pillar::network)},
        {"a row's figure within, wider", [](SimpleDashboardInputs &in) { setSummary(in, Pillar::memory, QStringLiteral("Plenty free · 10.4 GB of 16 GB")); },
         rowText(Pillar::memory)},
        {"the overview's figure", [](SimpleDashboardInputs &in) { in.overview = QStringLiteral("Memory is fine: Firefox uses 6.3 GB."); },
         [](SimpleDashboard &view) -> QWidget * { return view.findChild<StatusHeadline *>()->findChild<ClampedText *>(); }},
        {"the connection's name", [](SimpleDashboardInputs &in) { in.connection.wifiName = QStringLiteral("Casa Azur"); },
         [](SimpleDashboard &view) -> QWidget * { return view.header()->findChild<FitLabel *>(); }},
        {"the last problem's start", [](SimpleDashboardInputs &in) { in.lastEvent->startedAt = in.lastEvent->startedAt.addSecs(60); },
         [](SimpleDashboard &view) -> QWidget * { return view.findChild<FitLabel *>(QStringLiteral("when")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SteppedAnimations animations;
        OpenDashboard open;
        RepaintCounter counter(&open.window);
        // Opened: active (a window repaints whole when it becomes active), and
        // what the opening started (layouts, fades) drawn.
        open.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&open.window));
        ASSERT_TRUE(spinUntil([&] {
            animations.finish();
            return counter.settle().isEmpty();
        }));

        // The same readings, beat after beat.
        for (int beat = 0; beat < 3; ++beat) {
            open.view->refreshNow();
            const QList<RepaintCounter::Paint> paints = counter.settle();
            QString all;
            for (const RepaintCounter::Paint &paint : paints)
                all += QStringLiteral("%1 %2,%3 %4x%5; ").arg(paint.name).arg(paint.area.x()).arg(paint.area.y()).arg(paint.area.width()).arg(paint.area.height());
            EXPECT_TRUE(paints.isEmpty()) << "beat " << beat << ": " << all.toStdString();
        }

        QWidget *part = c.part(*open.view);
        ASSERT_NE(part, nullptr);
        const QString before = textOf(part);
        c.change(open.inputs);
        open.view->refreshNow();
        const QList<RepaintCounter::Paint> paints = counter.settle();
        const QString after = textOf(part);
        ASSERT_NE(before, after) << "the change shows";
        ASSERT_FALSE(paints.isEmpty());
        QRect repainted;
        for (const RepaintCounter::Paint &paint : paints) {
            EXPECT_TRUE(partRect(part).contains(paint.area))
                << paint.name.toStdString() << " repainted outside the text that changed";
            repainted |= paint.area;
        }
        const qreal textWidth = QFontMetricsF(part->font()).horizontalAdvance(after);
        EXPECT_LT(repainted.width(), textWidth) << "the whole text was repainted: " << repainted.width() << " px";
    }
}

// The trend line beside a row redraws at each beat, as its minute slides; a
// line that draws the same pixels as before (no samples yet, or level for a
// whole minute) repaints nothing, and a new figure repaints the pixels of the
// line that changed.
TEST(PopoverRepaint, ATrendLineRepaintsOnlyWhenItLooksDifferent)
{
    struct Case
    {
        const char *name;
        int samplesBefore; // a second apart, all at one load
        double loadAtBeat; // the load of the beat's new sample; below 0: none
        bool repaints;
    };
    const QList<Case> cases{
        {"no samples yet", 0, -1, false},
        {"a level line, a sample at the same level", 62, 0.1, false},
        {"a level line, a new figure", 62, 0.5, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SteppedAnimations animations;
        FakeClock clock;
        auto source = std::make_unique<FakeCpuLoadSource>();
        FakeCpuLoadSource *load = source.get();
        CPUMonitor cpu(std::move(source), clock);
        CpuTicks ticks;
        const auto sample = [&](double busy) {
            clock.advance(1);
            ticks.columns[CpuTicks::user] += std::uint64_t(busy * 100);
            ticks.columns[CpuTicks::idle] += std::uint64_t((1 - busy) * 100);
            load->next.machine = ticks;
            return TestSupport::sampleOnce(cpu);
        };
        // The first counters give no load yet.
        for (int i = 0; i < (c.samplesBefore > 0 ? c.samplesBefore + 1 : 0); ++i)
            ASSERT_TRUE(sample(0.1));

        ReadingsFeed feed;
        const ChartSeries series = monitorSeries({.cpu = &cpu});
        QWidget window;
        auto *line = new PillarSparkline(Pillar::cpu, &series, &feed, clock, &window);
        line->move(20, 20);
        window.resize(80, 60);
        window.show();
        RepaintCounter counter(&window);
        feed.publish({});
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(spinUntil([&] {
            animations.finish();
            return counter.settle().isEmpty();
        }));

        if (c.loadAtBeat >= 0) {
            ASSERT_TRUE(sample(c.loadAtBeat));
        } else {
            clock.advance(1);
        }
        feed.publish({});
        const QList<RepaintCounter::Paint> paints = counter.settle();
        EXPECT_EQ(!paints.isEmpty(), c.repaints) << paints.size() << " repaints";
        QRect repainted;
        for (const RepaintCounter::Paint &paint : paints) {
            EXPECT_TRUE(line->geometry().contains(paint.area)) << paint.name.toStdString() << " repainted beside the line";
            repainted |= paint.area;
        }
        // The level stretch before the new figure stays as it was.
        if (c.repaints) {
            EXPECT_LT(repainted.width(), line->width());
        }
    }
}


namespace PopoverRepaintTest {

void setStatus(SimpleDashboardInputs &in, Pillar pillar, AlertLevel level, const QString &summary,
               std::optional<QString> advice)
{
    for (PillarStatus &s : in.statuses)
        if (s.pillar == pillar) {
            s.level = level;
            s.summary = summary;
            s.advice = std::move(advice);
        }
    in.worstLevel = level;
}

} // namespace PopoverRepaintTest

// A change that makes the popover taller or shorter (advice that comes or
// goes, a summary that takes a second line, a row that appears) resizes the
// window, and a resized window is drawn afresh whole. It is drawn once, at its
// new size: never first within its old size and then again when the resize
// follows.
TEST(PopoverRepaint, AChangeOfHeightRepaintsTheWindowOnceAtItsNewSize)
{
    const QString advice = QStringLiteral("Firefox is using most of the processor.");
    struct Case
    {
        const char *name;
        std::function<void(SimpleDashboardInputs &)> before;
        std::function<void(SimpleDashboardInputs &)> change;
    };
    const QList<Case> cases{
        {"advice comes with a warning", [](SimpleDashboardInputs &) {},
         [&](SimpleDashboardInputs &in) { setStatus(in, Pillar::cpu, AlertLevel::warning, QStringLiteral("Busy · 92%"), advice); }},
        {"advice goes with the warning",
         [&](SimpleDashboardInputs &in) { setStatus(in, Pillar::cpu, AlertLevel::warning, QStringLiteral("Busy · 92%"), advice); },
         [](SimpleDashboardInputs &in) { setStatus(in, Pillar::cpu, AlertLevel::normal, QStringLiteral("Calm · 12%"), std::nullopt); }},
        {"a summary takes a second line", [](SimpleDashboardInputs &) {},
         [](SimpleDashboardInputs &in) {
             setSummary(in, Pillar::memory, QStringLiteral("Plenty free · 9.1 GB of 16 GB, and the swap on the disk is barely touched"));
         }},
        {"the VPN row appears", [](SimpleDashboardInputs &in) { in.vpns.clear(); },
         [](SimpleDashboardInputs &in) { in.vpns = {QStringLiteral("wg0")}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SteppedAnimations animations;
        OpenDashboard open;
        open.window.hide();
        PopoverWindow popover;
        open.view->setParent(nullptr);
        popover.setContent(open.view);
        c.before(open.inputs);
        open.view->refreshNow();
        popover.popUp(QRect());
        RepaintCounter counter(&popover);
        popover.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&popover));
        ASSERT_TRUE(spinUntil([&] {
            animations.finish();
            return counter.settle().isEmpty();
        }));

        const int heightBefore = popover.height();
        c.change(open.inputs);
        open.view->refreshNow();
        // Everything the change repaints, the fades it starts held at their first frame.
        QList<RepaintCounter::Paint> paints;
        ASSERT_TRUE(spinUntil([&] {
            const QList<RepaintCounter::Paint> more = counter.settle();
            paints += more;
            return more.isEmpty();
        }));
        ASSERT_NE(popover.height(), heightBefore) << "the change makes the popover taller or shorter";
        QStringList passes;
        qint64 area = 0;
        for (const RepaintCounter::Paint &paint : paints) {
            if (paint.widget != &popover)
                continue;
            passes << QStringLiteral("%1 px from %2 at height %3").arg(paint.area.height()).arg(paint.area.y()).arg(paint.windowHeight);
            area += qint64(paint.area.width()) * paint.area.height();
        }
        EXPECT_EQ(passes.size(), 1) << passes.join(QStringLiteral("; ")).toStdString();
        for (const RepaintCounter::Paint &paint : paints) {
            if (paint.widget == &popover) {
                EXPECT_EQ(paint.windowHeight, popover.height()) << "painted at the old size";
            }
        }
        EXPECT_LE(area, qint64(popover.width()) * popover.height()) << passes.join(QStringLiteral("; ")).toStdString();
    }
}

// A level that changes fades its dots (the row's and the headline's) and its
// edge to the new colour: at most 20 steps a second are repainted, not one
// at each of the display's 60 frames, and the fade ends at the new colour.
TEST(PopoverRepaint, AFadeRepaintsAtMostTwentyStepsASecond)
{
    struct Case
    {
        const char *name;
        AlertLevel from;
        AlertLevel to;
    };
    const QList<Case> cases{
        {"a level rises", AlertLevel::normal, AlertLevel::warning},
        {"a level falls", AlertLevel::critical, AlertLevel::normal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SteppedAnimations animations;
        OpenDashboard open;
        setStatus(open.inputs, Pillar::cpu, c.from, QStringLiteral("Calm · 12%"), std::nullopt);
        open.view->refreshNow();
        RepaintCounter counter(&open.window);
        open.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&open.window));
        ASSERT_TRUE(spinUntil([&] {
            animations.finish();
            return counter.settle().isEmpty();
        }));

        setStatus(open.inputs, Pillar::cpu, c.to, QStringLiteral("Calm · 12%"), std::nullopt);
        open.view->refreshNow();
        ASSERT_FALSE(counter.settle().isEmpty()) << "the change shows";
        // The display's frames, 16 ms apart, until well past the fade's 0.3 s.
        int steps = 0;
        for (int elapsed = 0; elapsed < 600; elapsed += 16) {
            animations.step(16);
            if (!counter.settle().isEmpty())
                ++steps;
        }
        EXPECT_GT(steps, 1) << "it fades";
        EXPECT_LE(steps, 300 / 50 + 1);
        const StatusDot *dot = open.view->row(Pillar::cpu)->findChild<StatusDot *>();
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->shownColor(), dot->color());
    }
}
