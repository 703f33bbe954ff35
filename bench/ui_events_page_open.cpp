// Opening the events page on 10 000 stored events: from making the page to
// its first paint with rows, at the window's size. "Cold" opens the store
// before each run, so the page's read of the newest events goes to the
// database; "warm" reopens the page on a store that has read them already.
#include "History/EventStore.h"
#include "History/Sqlite.h"
#include "UI/Window/EventsPage.h"
#include "UI/Window/MainWindowModel.h"
#include "fakes/FakeClock.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Orlicat;

namespace {

constexpr int eventCount = 10'000;
const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// A database of `eventCount` ended events, one every ten minutes back from now.
QString storedEvents(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("events.sqlite"));
    {
        FakeClock clock{now};
        EventStore schema(path, clock); // creates the tables
    }
    sqlite3 *raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    SqliteConnection db(raw);
    sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
    auto insert = Sqlite::prepare(db.get(),
                                  "INSERT INTO events(pillar, level, started, ended, seen, warning_s, critical_s, "
                                  "title, message, delivery) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const char *pillars[] = {"network", "cpu", "memory", "disk", "battery"};
    for (int i = 0; i < eventCount; ++i) {
        const qint64 started = now.toSecsSinceEpoch() - 600 * (i + 1);
        sqlite3_reset(insert.get());
        Sqlite::bindText(insert.get(), 1, QString::fromLatin1(pillars[i % 5]));
        sqlite3_bind_int(insert.get(), 2, 1 + i % 2);
        sqlite3_bind_int64(insert.get(), 3, started);
        sqlite3_bind_int64(insert.get(), 4, started + 300);
        sqlite3_bind_int64(insert.get(), 5, started + 300);
        sqlite3_bind_double(insert.get(), 6, 200);
        sqlite3_bind_double(insert.get(), 7, 100 * (i % 2));
        Sqlite::bindText(insert.get(), 8, QStringLiteral("Problem number %1").arg(i));
        Sqlite::bindText(insert.get(), 9, QStringLiteral("Something stayed over its limit for a while."));
        Sqlite::bindText(insert.get(), 10, QStringLiteral("delivered"));
        sqlite3_step(insert.get());
    }
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    return path;
}

// Makes the page, waits for the store's read and paints the page once.
void openAndPaint(EventStore &store, MainWindowModel &model, const Clock &clock, QImage &image)
{
    EventsPage page(store, model, clock, {});
    page.resize(image.size() / 2);
    while (!store.recent(EventRows::eventLimit).isLoaded)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    page.refreshNow();
    QPainter painter(&image);
    page.render(&painter);
    if (page.view()->shown().rows.isEmpty())
        std::abort(); // the benchmark would measure an empty page
}

void openEventsPageCold(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = storedEvents(dir);
    FakeClock clock{now};
    MainWindowModel model;
    QImage image(QSize(940, 700) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<EventStore>(path, clock);
        image.fill(Qt::white);
        state.ResumeTiming();
        openAndPaint(*store, model, clock, image);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(openEventsPageCold)->Unit(benchmark::kMillisecond);

void openEventsPageWarm(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = storedEvents(dir);
    FakeClock clock{now};
    EventStore store(path, clock);
    MainWindowModel model;
    QImage image(QSize(940, 700) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::white);
        openAndPaint(store, model, clock, image);
    }
}
BENCHMARK(openEventsPageWarm)->Unit(benchmark::kMillisecond);

} // namespace
