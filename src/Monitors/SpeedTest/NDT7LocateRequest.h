#pragma once

#include "Monitors/SpeedTest/NDT7Step.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace Orlicat {

// One request to M-Lab's locate service: its first usable server, or why
// there is none. Sends no cookies and uses no cache.
class NDT7LocateRequest final : public NDT7Step
{
    Q_OBJECT

public:
    NDT7LocateRequest(NDT7Reports reports, std::chrono::milliseconds timeout, QObject *parent = nullptr);

    void start(QNetworkAccessManager &network, const QUrl &locateURL, const QString &version,
               const QSslConfiguration &tls);
    void cancel() override;

private:
    void finished();

    const NDT7Reports m_reports;
    const std::chrono::milliseconds m_timeout;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    bool m_timedOut = false;
};

} // namespace Orlicat
