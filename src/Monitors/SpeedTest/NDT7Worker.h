#pragma once

#include "Monitors/SpeedTest/NDT7Client.h"
#include "Monitors/SpeedTest/NDT7Step.h"

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>

class QNetworkAccessManager;

namespace Orlicat {

// The client's side on its own thread: runs one step at a time and owns the
// network objects, which must live and die on that thread.
class NDT7Worker final : public QObject
{
    Q_OBJECT

public:
    NDT7Worker(const QString &version, const NDT7Client::Options &options);

    void locate(const NDT7Reports &reports);
    void download(const NDT7Server &server, const NDT7Reports &reports);
    void upload(const NDT7Server &server, const NDT7Reports &reports);
    void cancel();

private:
    template <typename Run>
    void transfer(const QUrl &url, const NDT7Reports &reports);

    const QString m_version;
    const NDT7Client::Options m_options;
    const QSslConfiguration m_tls;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<NDT7Step> m_current;
};

} // namespace Orlicat
