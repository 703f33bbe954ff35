#pragma once

namespace Orlicat {

// The update feed. Updates come from the system's packages here.
class AbstractUpdateCenter
{
public:
    virtual ~AbstractUpdateCenter() = default;
    virtual void start() = 0;
    // False hides "Check for Updates…" and the automatic-check switch.
    virtual bool canCheckForUpdates() const { return false; }
    virtual bool checksAutomatically() const { return false; }
    virtual void setChecksAutomatically(bool) {}
    virtual void checkForUpdates() {}
};

// Reports no updater.
class NoUpdateCenter final : public AbstractUpdateCenter
{
public:
    void start() override {}
};

} // namespace Orlicat
