#pragma once

#include "Platform/Notifications/DoNotDisturb.h"

namespace Orlicat {

// A Do Not Disturb switch that tests turn by hand.
class FakeDoNotDisturbSource final : public DoNotDisturbSource
{
    Q_OBJECT

public:
    std::optional<bool> isOn() const override { return m_on; }
    bool isSettled() const override { return m_settled; }

    // Sets the reading and settles, signalling like a reader does.
    void set(std::optional<bool> on)
    {
        m_on = on;
        m_settled = true;
        Q_EMIT changed();
    }

private:
    std::optional<bool> m_on;
    bool m_settled = false;
};

} // namespace Orlicat
