#pragma once

#include "Platform/Proc/ProcReader.h"

#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace Orlicat {

// Where the process monitor reads processes from: /proc on a real machine, a
// fixture tree or a fake in tests.
class ProcessSource
{
public:
    virtual ~ProcessSource() = default;

    // Every readable process, in the order the system lists them; processes
    // that vanish while being read are left out. False when the list itself
    // cannot be read.
    virtual bool sampleAll(std::vector<ProcSample> &samples) = 0;
    virtual std::optional<QString> executablePath(qint32 pid) = 0;
    virtual QString executableName(qint32 pid) = 0;
    // Whether the process still runs under this pid with this start time.
    virtual bool exists(qint32 pid, quint64 startTime) = 0;
    // This program's own process.
    virtual qint32 ownPid() const = 0;
};

// Reads /proc under a root folder. Keeps the descriptors of each process's
// files open between passes, within a quarter of the open-files limit.
class ProcProcessSource final : public ProcessSource
{
public:
    explicit ProcProcessSource(SysRoot root = {}, long clockTicksPerSecond = 0, int descriptorBudget = -1);

    bool sampleAll(std::vector<ProcSample> &samples) override;
    std::optional<QString> executablePath(qint32 pid) override;
    QString executableName(qint32 pid) override;
    bool exists(qint32 pid, quint64 startTime) override;
    qint32 ownPid() const override;

private:
    ProcReader m_reader;
    std::vector<qint32> m_pids; // reused between passes
    std::unordered_map<qint32, ProcHandles> m_handles;
    int m_budget = 0;
};

} // namespace Orlicat
