#pragma once

#include "Monitors/SpeedTest/NDT7Measurement.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Orlicat {

// One usable M-Lab test server, as the locate service named it.
struct NDT7Server
{
    QString hostname;
    std::optional<QString> city;
    std::optional<QString> country;
    QUrl downloadURL; // wss, with the service's query (its access token)
    QUrl uploadURL;

    bool operator==(const NDT7Server &) const = default;
};

// What one transfer counted: payload bytes (download: received; upload: sent
// and completed, the first message left out), the seconds from the clock's
// start to the last counted event, and the server's measurements.
struct NDT7Transfer
{
    qint64 bytes = 0;
    double seconds = 0;
    QList<NDT7Measurement> measurements;

    bool operator==(const NDT7Transfer &) const = default;
};

// Why a step of an ndt7 test ended without its outcome.
struct NDT7Failure
{
    enum class Kind {
        locate,     // the locate reply's HTTP status was not 200 or 204 (0: not HTTP)
        noServer,   // 204, or a 200 reply without a usable server
        connection, // a socket failed before the first message or completed send
        loading,    // the locate request failed: offline, timed out, TLS refused
    };
    Kind kind = Kind::connection;
    int status = 0;
    QString detail; // the network error's text, for the log

    bool operator==(const NDT7Failure &) const = default;
};

// The fixed facts of M-Lab's ndt7 protocol and its pure helpers.
namespace NDT7 {

inline constexpr char subprotocol[] = "net.measurementlab.ndt.v7";
inline constexpr char clientName[] = "orlicat-linux";
inline constexpr qint64 maxMessageBytes = 16 * 1024 * 1024;
inline constexpr qint64 firstUploadMessageBytes = 8192;
inline constexpr qint64 maxUploadMessageBytes = 1024 * 1024;

// https://locate.measurementlab.net/v2/nearest/ndt/ndt7
QUrl locateURL();
// M-Lab's privacy policy, shown before the first test.
QUrl privacyURL();

// "Orlicat/<version> (Linux)", on every request and handshake.
QByteArray userAgent(const QString &version);

// `url` with "client_name" and "client_version" as its last two query items;
// earlier items of those names are dropped, all others kept in order.
QUrl withClientMetadata(const QUrl &url, const QString &version);

// The usable servers of a locate reply, in its order: both test URLs present
// and wss, and a name found. An unreadable reply gives none.
QList<NDT7Server> parseLocate(const QByteArray &reply);

// The size of the upload message after one that was `size` bytes, once `total`
// bytes have been counted: doubled while below a sixteenth of the total, up
// to 1 MiB; never smaller.
qint64 nextUploadSize(qint64 size, qint64 total);

} // namespace NDT7
} // namespace Orlicat
