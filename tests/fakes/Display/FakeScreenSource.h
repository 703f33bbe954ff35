#pragma once

#include "Platform/Display/ScreenSource.h"

namespace Orlicat {

// Screens set by the test; `change()` announces a reconfiguration.
class FakeScreenSource final : public ScreenSource
{
    Q_OBJECT
public:
    QList<ScreenDescription> current;
    mutable int reads = 0;

    QList<ScreenDescription> screens() const override
    {
        ++reads;
        return current;
    }

    void change() { Q_EMIT screensChanged(); }
};

} // namespace Orlicat
