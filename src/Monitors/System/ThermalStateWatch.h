#pragma once

#include "Platform/Thermal/ThermalState.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Orlicat {

class AbandonableQueue;

// The machine's thermal state, looked at on the queue it is given (the zones'
// files may be slow to read), with its label and explanation for people.
class ThermalStateWatch final : public QObject
{
    Q_OBJECT
public:
    // `state` is used on `queue` only; a look left running keeps its share. `queue` outlives the watch.
    ThermalStateWatch(std::shared_ptr<ThermalStateSource> state, AbandonableQueue &queue, QObject *parent = nullptr);

    // Nominal until the first look is back.
    ThermalState thermalState() const { return m_thermalState; }
    QString thermalStateLabel() const;
    QString stateExplanation() const;

    // Takes the current thermal state on the queue; reads no sensors. Asked
    // while a look is under way, it looks once more after it.
    void refresh();

Q_SIGNALS:
    void thermalStateChanged();

private:
    const std::shared_ptr<ThermalStateSource> m_source;
    AbandonableQueue &m_queue;
    ThermalState m_thermalState = ThermalState::nominal;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
};

} // namespace Orlicat
