#pragma once

namespace Orlicat {

// The update feed. Updates come from the system's packages here.
class AbstractUpdateCenter
{
public:
    virtual ~AbstractUpdateCenter() = default;
    virtual void start() = 0;
};

// Reports no updater.
class NoUpdateCenter final : public AbstractUpdateCenter
{
public:
    void start() override {}
};

} // namespace Orlicat
