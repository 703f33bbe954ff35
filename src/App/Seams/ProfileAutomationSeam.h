#pragma once

#include <QSet>
#include <QStringList>

#include <optional>

namespace Orlicat {

// The rules that switch the alert profile by running applications and the
// hotspot state.
class AbstractProfileAutomation
{
public:
    virtual ~AbstractProfileAutomation() = default;

    virtual QSet<QString> runningApps() const = 0;
    virtual std::optional<bool> hotspotActive() const = 0;
    virtual void setHotspotActive(bool active) = 0;
    // Reads the running applications once and follows their changes.
    virtual void start() = 0;
    // Runs the rules; the activated profile's id, if any.
    virtual std::optional<QString> evaluate(const QSet<QString> &runningApps, bool hotspotActive) = 0;
    // Tells the command-line and D-Bus verbs that the profile names changed.
    virtual void announceProfiles() = 0;
};

// No profiles or rules.
class NoProfileAutomation final : public AbstractProfileAutomation
{
public:
    QSet<QString> runningApps() const override { return {}; }
    std::optional<bool> hotspotActive() const override { return m_hotspot; }
    void setHotspotActive(bool active) override { m_hotspot = active; }
    void start() override {}
    std::optional<QString> evaluate(const QSet<QString> &, bool) override { return std::nullopt; }
    void announceProfiles() override {}

private:
    std::optional<bool> m_hotspot;
};

} // namespace Orlicat
