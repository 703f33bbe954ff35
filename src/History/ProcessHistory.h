#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace Orlicat {

namespace AppNetworkTotals {

// One application's network bytes for a day or a metered session, under its
// application key (desktop id, or the bare name of a process without one).
struct Usage
{
    QString key;
    QString name;
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;

    bool operator==(const Usage &) const = default;
};

} // namespace AppNetworkTotals

// Where the heartbeat hands the process monitor's per-application network
// bytes. The history store fills it in; until then nothing is kept.
class ProcessHistory
{
public:
    virtual ~ProcessHistory() = default;
    virtual void recordNetworkUsage(const QList<AppNetworkTotals::Usage> &usages) = 0;
};

// Keeps nothing.
class NullProcessHistory final : public ProcessHistory
{
public:
    void recordNetworkUsage(const QList<AppNetworkTotals::Usage> &) override {}
};

} // namespace Orlicat
