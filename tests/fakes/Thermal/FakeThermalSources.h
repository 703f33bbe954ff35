#pragma once

#include "Platform/Thermal/ThermalSensors.h"
#include "Platform/Thermal/ThermalState.h"

#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace Orlicat {

// Sensors set by a test. A pass can be held inside discover() until the test
// lets it go, to see what happens while one is under way.
class FakeThermalSensorSource final : public ThermalSensorSource
{
public:
    std::optional<ThermalSensorSet> set;
    std::atomic<int> discoveries = 0;
    std::atomic<bool> holdPasses = false;
    QSemaphore entered;
    QSemaphore release;

    void setValue(const QString &id, std::optional<double> value)
    {
        QMutexLocker lock(&m_mutex);
        m_values[id] = value;
    }

    std::optional<ThermalSensorSet> discover() override
    {
        ++discoveries;
        hold();
        return set;
    }

    std::optional<double> read(const SensorKey &key) override
    {
        QMutexLocker lock(&m_mutex);
        return m_values.value(key.id);
    }

private:
    void hold()
    {
        if (!holdPasses)
            return;
        entered.release();
        release.acquire();
    }

    QMutex m_mutex;
    QHash<QString, std::optional<double>> m_values;
};

// A thermal state set by a test; remembers the thread of its last read.
class FakeThermalStateSource final : public ThermalStateSource
{
public:
    std::atomic<ThermalState> state = ThermalState::nominal;
    std::atomic<int> reads = 0;
    std::atomic<QThread *> readOn = nullptr;
    ThermalState current() override
    {
        ++reads;
        readOn = QThread::currentThread();
        return state;
    }
};

} // namespace Orlicat
