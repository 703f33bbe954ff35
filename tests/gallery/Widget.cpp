// The desktop widget in its three sizes, with the mute and latency controls.

#include "Gallery.h"

#include "Widget/WidgetWindow.h"
#include "fakes/Widget/SnapshotFixtures.h"

using namespace Orlicat;
using Orlicat::Fakes::SnapshotState;

namespace {

// The snapshot is built once and captured by value, so each read hands the window the same data.
// Its clock stands still 120 seconds after the reading, which keeps the snapshot's age at two
// minutes however late the picture is drawn.
QWidget *widget(WidgetFamily family, SnapshotState state)
{
    const QDateTime readAt = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const WidgetSnapshot snapshot = Fakes::widgetSnapshot(state, QStringLiteral("en"), readAt);
    WidgetWindow::Services services;
    services.read = [snapshot] { return snapshot; };
    services.now = [readAt] { return readAt.addSecs(120); };
    return new WidgetWindow(family, std::move(services));
}

// The entries hold captureless lambdas, not widgets. This constant is initialised before main
// runs, and a QWidget may only be created once the QApplication exists.
const Gallery::Area widgetArea{QStringLiteral("widget"), QStringLiteral("Desktop widget"), {
    {QStringLiteral("small"), QStringLiteral("Small, processor busy"),
     [] { return widget(WidgetFamily::small, SnapshotState::warning); }, 0, Gallery::Surface::own},
    {QStringLiteral("medium"), QStringLiteral("Medium, battery critical"),
     [] { return widget(WidgetFamily::medium, SnapshotState::critical); }, 0, Gallery::Surface::own},
    {QStringLiteral("large"), QStringLiteral("Large, battery critical, with tip and last problem"),
     [] { return widget(WidgetFamily::large, SnapshotState::critical); }, 0, Gallery::Surface::own},
}};

} // namespace
