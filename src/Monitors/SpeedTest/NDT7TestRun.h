#pragma once

#include "Monitors/SpeedTest/NDT7.h"
#include "Readings/SpeedTestResult.h"

#include <QObject>

#include <memory>
#include <optional>

namespace Orlicat {

class AbstractNDT7Client;
class Clock;

// One ndt7 test through its client: finds the nearest server, downloads from
// it, then uploads to it, and turns what it measured into a result. Tells
// each step through its signals; once it has ended or been cancelled it
// reports nothing more. Main thread.
class NDT7TestRun final : public QObject
{
    Q_OBJECT

public:
    NDT7TestRun(std::unique_ptr<AbstractNDT7Client> client, const Clock &clock, QObject *parent = nullptr);
    ~NDT7TestRun() override;

    void start();
    // Stops the client at once.
    void cancel();

Q_SIGNALS:
    void downloadStarted();
    void uploadStarted();
    // Of the transfer in flight.
    void progress(double seconds, double rate);
    void succeeded(const Orlicat::SpeedTestResult &result);
    void failed(const Orlicat::NDT7Failure &failure);

private:
    enum class Step { locating, download, upload, ended };

    void located(const NDT7Server &server);
    void transferred(const NDT7Transfer &transfer);
    void clientFailed(const NDT7Failure &failure);
    // The upload ended, with its transfer or without (a failed upload fails nothing).
    void uploaded(const std::optional<NDT7Transfer> &upload);

    std::unique_ptr<AbstractNDT7Client> m_client;
    const Clock &m_clock;
    Step m_step = Step::locating;
    // What the test has found so far.
    std::optional<NDT7Server> m_server;
    std::optional<NDT7Transfer> m_download;
};

} // namespace Orlicat
