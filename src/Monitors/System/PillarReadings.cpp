/*
 * Fills plain reading values from the members of the processor, graphics and thermal monitors. No
 * method here starts a sample, so the figures are as old as the monitor's last update.
 */
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/ThermalMonitor.h"

// The system monitors' readings: each a copy of what the monitor holds now.
namespace Orlicat {

CPUReading CPUMonitor::reading() const
{
    CPUReading reading;
    reading.totalUsage = m_totalUsage;
    reading.hasReading = m_hasReading;
    reading.userUsage = m_userUsage;
    reading.systemUsage = m_systemUsage;
    reading.perCore = m_perCoreUsage;
    return reading;
}

// Before the first result this gives an available GPU with zero usage; hasReading tells that apart
// from a real idle one.
GPUReading GPUMonitor::reading() const
{
    return {.isAvailable = m_isAvailable,
            .hasReading = m_hasReading,
            .usage = m_usage,
            .usedMemoryBytes = m_usedMemoryBytes,
            .name = m_name,
            .allocatedMemoryBytes = m_allocatedMemoryBytes};
}

// The state and its texts come from m_state and the fan text from fanText(); the rest is copied
// from members.
ThermalReading ThermalMonitor::reading() const
{
    return {.state = m_state.thermalState(),
            .stateLabel = m_state.thermalStateLabel(),
            .stateExplanation = m_state.stateExplanation(),
            .hasSensors = m_hasSensors,
            .cpuTemperature = m_cpuTemperature,
            .gpuTemperature = m_gpuTemperature,
            .batteryTemperature = m_batteryTemperature,
            .fanText = fanText(),
            .fans = m_fans};
}

} // namespace Orlicat
