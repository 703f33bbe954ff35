/*
 * Stores a pillar's published values and signals their changes. The status is stored on every
 * call, but announced only when it compares unequal to the old one.
 */
#include "Alerts/PillarSlot.h"

#include "Core/Observable.h"

namespace Orlicat {

PillarSlot::PillarSlot(Pillar pillar, QObject *parent)
    : QObject(parent)
    , m_pillar(pillar)
{
}

void PillarSlot::setStatus(const std::optional<PillarStatus> &status)
{
    // An equal status may still carry newer culprit figures: store it anyway.
    const bool changed = m_status != status;
    // The comparison must come before this store, and the signal after it, so that directly
    // connected receivers read the new status.
    m_status = status;
    if (changed)
        Q_EMIT statusChanged();
}

void PillarSlot::setLevel(AlertLevel level)
{
    assignIfChanged(m_level, level, [&] { Q_EMIT levelChanged(); });
}

void PillarSlot::setAdvice(const std::optional<QString> &advice)
{
    assignIfChanged(m_advice, advice, [&] { Q_EMIT adviceChanged(); });
}

void PillarSlot::setAction(const std::optional<AdviceAction> &action)
{
    assignIfChanged(m_action, action, [&] { Q_EMIT actionChanged(); });
}

} // namespace Orlicat
