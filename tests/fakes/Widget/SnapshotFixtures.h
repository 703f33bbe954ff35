#pragma once

#include "Shared/WidgetSnapshot.h"

#include <QDateTime>
#include <QString>

namespace Orlicat::Fakes {

// How the published computer is doing.
enum class SnapshotState { allNormal, warning, critical };

// A snapshot as Orlicat publishes it, in English ("en") or Portuguese ("pt"):
// seven pillars in their usual order, four figures, and with a problem an
// advice and a last-event sentence. A warning is the processor's; critical
// adds the battery's.
WidgetSnapshot widgetSnapshot(SnapshotState state, const QString &language, const QDateTime &readAt);

} // namespace Orlicat::Fakes
