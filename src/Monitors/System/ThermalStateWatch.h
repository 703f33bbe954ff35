#pragma once

#include "Platform/Thermal/ThermalState.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Orlicat {

class CollectedReads;

// The machine's thermal state, looked at in the passes of the reads it is
// given (the zones' files are read off the main thread), with its label and
// explanation for people.
class ThermalStateWatch final : public QObject
{
    Q_OBJECT
public:
    // `state` is used in the passes of `reads` only; a look left running keeps its share. `reads` outlives the watch.
    ThermalStateWatch(std::shared_ptr<ThermalStateSource> state, CollectedReads &reads, QObject *parent = nullptr);

    // Nominal until the first look is back.
    ThermalState thermalState() const { return m_thermalState; }
    QString thermalStateLabel() const;
    QString stateExplanation() const;

    // Takes the current thermal state in a pass; reads no sensors. Asked
    // while a look is under way, it looks once more after it.
    void refresh();

private:
    const std::shared_ptr<ThermalStateSource> m_source;
    CollectedReads &m_reads;
    ThermalState m_thermalState = ThermalState::nominal;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
};

} // namespace Orlicat
