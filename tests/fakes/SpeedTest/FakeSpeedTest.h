#pragma once

// Fakes of the speed-test engines and result store: an ndt7 client that
// records the steps asked of it while the test emits the outcomes, and a
// result list in memory.

#include "Monitors/SpeedTest/NDT7Client.h"
#include "Monitors/SpeedTest/SpeedTestResultSink.h"

#include <QStringList>

namespace Orlicat {

class FakeNDT7Client final : public AbstractNDT7Client
{
public:
    explicit FakeNDT7Client(QStringList &calls) : m_calls(calls) {}
    void locate() override { m_calls.append(QStringLiteral("locate")); }
    void download(const NDT7Server &server) override { m_calls.append(QStringLiteral("download ") + server.hostname); }
    void upload(const NDT7Server &server) override { m_calls.append(QStringLiteral("upload ") + server.hostname); }
    void cancel() override { m_calls.append(QStringLiteral("cancel")); }

private:
    QStringList &m_calls;
};

class FakeSpeedTestSink final : public SpeedTestResultSink
{
public:
    const QList<SpeedTestResult> &results() const override { return list; }
    void add(const SpeedTestResult &result) override { list.prepend(result); }
    QList<SpeedTestResult> list;
};

} // namespace Orlicat
