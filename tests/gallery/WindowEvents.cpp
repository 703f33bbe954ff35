// The events page's list and its two empty states.

#include "Gallery.h"

#include "UI/Window/EventsPage.h"
#include "UI/Window/EventsViewModel.h"

using namespace Orlicat;

namespace {

// Builds lists of problem events and turns them into the widgets the gallery shows. Event times
// count back from this fixed moment, and the view model gets the same moment as its present, so
// ages do not depend on the day of the run. One helper makes a single event, another the full
// list, and a third feeds list and pillar filter through the view model into the page.
const QDateTime eventsNow = QDateTime(QDate(2026, 3, 10), QTime(15, 30));

ProblemEvent sample(qint64 id, Pillar pillar, AlertLevel level, const QString &title, const QString &message,
                    EventDelivery delivery, qint64 minutesAgo, std::optional<double> lasted)
{
    ProblemEvent e;
    e.id = id;
    e.pillar = pillar;
    e.level = level;
    // An event from 95 minutes ago that lasted 420 s starts at 13:55 and ends at 14:02.
    e.startedAt = eventsNow.addSecs(-60 * minutesAgo);
    // Without a length endedAt stays unset, which leaves the event open.
    if (lasted)
        e.endedAt = e.startedAt.addSecs(qint64(*lasted));
    // An open event counts its warning time up to the fixed present: 12 minutes ago gives 720 s.
    e.warningSeconds = lasted.value_or(60 * minutesAgo);
    e.title = title;
    e.message = message;
    e.delivery = delivery;
    return e;
}

QWidget *view(const QList<ProblemEvent> &sampleEvents, std::optional<Pillar> pillar)
{
    auto *v = new EventsView;
    v->show(EventRows::viewModel(sampleEvents, true, pillar, std::nullopt, eventsNow));
    v->setFixedHeight(420);
    return v;
}

QList<ProblemEvent> sampleEvents()
{
    using L = AlertLevel;
    using D = EventDelivery;
    // Newest first, with ids falling as the age grows. Keep the memory and network events in
    // front, because the last gallery entry takes the first two by position.
    return {
        sample(9, Pillar::memory, L::critical, QStringLiteral("Memory is nearly full"),
               QStringLiteral("Memory pressure is high. Closing some apps may help."), D::delivered, 12, {}),
        sample(8, Pillar::network, L::warning, QStringLiteral("The connection is slow"),
               QStringLiteral("The router answers in 240 ms."), D::quietHours, 95, 420),
        sample(7, Pillar::cpu, L::warning, QStringLiteral("The processor is busy"),
               QStringLiteral("clang++ has used the processor for a while."), D::cooldown, 300, 1800),
        sample(6, Pillar::disk, L::critical, QStringLiteral("The disk is almost full"),
               QStringLiteral("Only 2 GB are free on the system disk."), D::deliveredLater, 1600, 7200),
        sample(5, Pillar::battery, L::warning, QStringLiteral("The battery is low"),
               QStringLiteral("12 % left."), D::unknown, 3000, 900),
        sample(4, Pillar::thermal, L::warning, QStringLiteral("The machine is hot"),
               QStringLiteral("The processor runs at 96 °C."), D::onlyCritical, 4000, 300),
        sample(3, Pillar::gpu, L::warning, QStringLiteral("The graphics card is busy"),
               QString(), D::snoozed, 6000, 60),
    };
}

// The last entry filters a memory and a network event by processor, so the list has events but
// none passes. The full list would not do, as it holds a processor event.
const Gallery::Area windowEventsArea{QStringLiteral("window-events"), QStringLiteral("Window: events page"), {
    {QStringLiteral("list"), QStringLiteral("Events: open first, stripes, delivery notes"),
     [] { return view(sampleEvents(), std::nullopt); }, 760, Gallery::Surface::window},
    {QStringLiteral("nothing-recorded"), QStringLiteral("No problems recorded"),
     [] { return view({}, std::nullopt); }, 760, Gallery::Surface::window},
    {QStringLiteral("nothing-matches"), QStringLiteral("No events match the filters, with Show all"),
     [] { return view(sampleEvents().mid(0, 2), Pillar::cpu); }, 760,
     Gallery::Surface::window},
}};

} // namespace
