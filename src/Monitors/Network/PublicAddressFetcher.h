#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace Orlicat {

struct PublicIPLookupOptions;

// Asks a plain-text echo service for one family's public address over HTTPS,
// reading no more than a few bytes of its answer. Lives on the main thread.
class PublicAddressFetcher final : public QObject
{
    Q_OBJECT

public:
    // Bodies longer than this are no address.
    static constexpr qsizetype maxBodyBytes = 64;

    explicit PublicAddressFetcher(const PublicIPLookupOptions &options, QObject *parent = nullptr);

    // Asks `endpoint`; `done` hears the address later on this thread, none on any failure.
    void fetch(const QUrl &endpoint, bool ipv6, std::function<void(std::optional<QString>)> done);

    // The address a body names, when it is one of the asked family.
    static std::optional<QString> parse(const QByteArray &body, bool ipv6);
    // "Orlicat/<version> (Linux)".
    static QByteArray userAgent();

private:
    QNetworkAccessManager &session();

    const PublicIPLookupOptions &m_options;
    QNetworkAccessManager *m_session = nullptr;
};

} // namespace Orlicat
