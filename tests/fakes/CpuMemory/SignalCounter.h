#pragma once

#include <QObject>

namespace Orlicat {

// Counts the emissions of one signal while it exists.
class SignalCounter
{
public:
    template <typename Sender, typename Signal>
    SignalCounter(const Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, &m_receiver, [this] { ++m_count; });
    }

    int count() const { return m_count; }

private:
    QObject m_receiver;
    int m_count = 0;
};

} // namespace Orlicat
