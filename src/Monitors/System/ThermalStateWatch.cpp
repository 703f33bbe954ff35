/*
 * Fetches the thermal state in the passes of the reads it is given and puts it into words.
 * refresh() keeps a single look under way and notes requests that arrive meanwhile; the callback
 * stores the state and, if there were any, starts one more look. Label and explanation are worked
 * out from m_thermalState on each call, so they agree as long as no look returns in between.
 */
#include "Monitors/System/ThermalStateWatch.h"

#include "Core/Collector.h"

#include <QCoreApplication>

#include <utility>

namespace Orlicat {

ThermalStateWatch::ThermalStateWatch(std::shared_ptr<ThermalStateSource> state, CollectedReads &reads, QObject *parent)
    : QObject(parent), m_source(std::move(state)), m_reads(reads)
{
}

void ThermalStateWatch::refresh()
{
    // The look under way may have taken the state before this request, so its answer could be
    // stale. Three requests during one look still lead to a single further look.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    // Reset for each look, or the callback would keep starting new ones without end.
    m_refreshAgain = false;
    m_reads.async(
        this, m_source, [](ThermalStateSource &state) { return state.current(); },
        [this](ThermalState state) {
            // Must come before the refresh() below, which would otherwise only set m_refreshAgain
            // and start nothing, leaving the watch stuck.
            m_refreshing = false;
            m_thermalState = state;
            if (m_refreshAgain)
                refresh();
        });
}

// The texts keep the monitor's context, under which the catalogues file them.
QString ThermalStateWatch::thermalStateLabel() const
{
    // A value outside the four cases falls through to the text after the switch.
    switch (m_thermalState) {
    case ThermalState::nominal:
        //: Thermal state
        return QCoreApplication::translate("Orlicat::ThermalMonitor", "Nominal");
    case ThermalState::fair:
        //: Thermal state
        return QCoreApplication::translate("Orlicat::ThermalMonitor", "Moderate");
    case ThermalState::serious:
        //: Thermal state
        return QCoreApplication::translate("Orlicat::ThermalMonitor", "Serious");
    case ThermalState::critical:
        //: Thermal state
        return QCoreApplication::translate("Orlicat::ThermalMonitor", "Critical");
    }
    //: Thermal state
    return QCoreApplication::translate("Orlicat::ThermalMonitor", "Unknown");
}

QString ThermalStateWatch::stateExplanation() const
{
    // The English text is also the key into the translations, so rewording a sentence loses its
    // translation until the catalogues follow.
    switch (m_thermalState) {
    case ThermalState::nominal:
        return QCoreApplication::translate("Orlicat::ThermalMonitor", "Your computer is cool and running at full speed.");
    case ThermalState::fair:
        return QCoreApplication::translate("Orlicat::ThermalMonitor", "Your computer is warming up. Nothing is slowed down yet.");
    case ThermalState::serious:
        return QCoreApplication::translate("Orlicat::ThermalMonitor", "Your computer is hot and slowing itself down. Close heavy apps and give it air.");
    case ThermalState::critical:
        return QCoreApplication::translate("Orlicat::ThermalMonitor", "Your computer is too hot and running at reduced speed. Save your work and let it cool.");
    }
    return QCoreApplication::translate("Orlicat::ThermalMonitor", "The system didn't report a thermal state.");
}

} // namespace Orlicat
