#pragma once

#include "Monitors/Network/NetworkSeams.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace Orlicat {

class Clock;
class PublicAddressFetcher;

// Where the public-IP lookup asks and how long it waits; tests point it at
// their own server.
struct PublicIPLookupOptions
{
    QUrl ipv4URL = QUrl(QStringLiteral("https://api4.ipify.org/"));
    QUrl ipv6URL = QUrl(QStringLiteral("https://api6.ipify.org/"));
    std::chrono::milliseconds ipv4Timeout{10'000};
    std::chrono::milliseconds ipv6Timeout{4'000};
    // The whole exchange, body included: a trickling body cannot hold a lookup open.
    std::chrono::milliseconds resourceTimeout{15'000};
    std::chrono::milliseconds connectionChangeDelay{2'000};
    // Extra certificate authorities to trust (tests only).
    QList<QSslCertificate> trustedCertificates;
};

// Finds the computer's public IPv4 and IPv6 addresses by asking a plain-text
// echo service over HTTPS, once per family. Lives on the main thread.
class PublicIPLookup final : public QObject, public PublicAddressLookup
{
    Q_OBJECT

public:
    enum class Trigger { user, automatic };

    using Options = PublicIPLookupOptions;

    explicit PublicIPLookup(const Clock &clock, Options options = {}, QObject *parent = nullptr);
    ~PublicIPLookup() override;

    bool isEnabled() const { return m_isEnabled; }
    std::optional<QString> ipv4() const { return m_ipv4; }
    std::optional<QString> ipv6() const { return m_ipv6; }
    std::optional<QDateTime> checkedAt() const { return m_checkedAt; }
    bool isChecking() const { return m_isChecking; }
    bool failed() const { return m_failed; }
    bool waitingForRequest() const { return m_waitingForRequest; }

    void setEnabled(bool on, bool isConnected, std::optional<MeteredKind> metered) override;
    void connectionChanged(bool isConnected, std::optional<MeteredKind> metered) override;
    // The user's refresh: looks up even on a metered link.
    void refresh(bool isConnected, std::optional<MeteredKind> metered);

Q_SIGNALS:
    void isEnabledChanged();
    void ipv4Changed();
    void ipv6Changed();
    void isCheckingChanged();
    void failedChanged();
    void waitingForRequestChanged();

private:
    void clear();
    void lookUp(Trigger trigger, bool isConnected, std::optional<MeteredKind> metered,
                std::chrono::milliseconds delay);
    void fetchBoth(int generation);

    void setIPv4(const std::optional<QString> &value);
    void setIPv6(const std::optional<QString> &value);
    void setCheckedAt(const std::optional<QDateTime> &value);
    void setIsChecking(bool value);
    void setFailed(bool value);
    void setWaitingForRequest(bool value);

    const Clock &m_clock;
    const Options m_options;
    bool m_isEnabled = false;
    std::optional<QString> m_ipv4;
    std::optional<QString> m_ipv6;
    std::optional<QDateTime> m_checkedAt;
    bool m_isChecking = false;
    bool m_failed = false;
    bool m_waitingForRequest = false;
    int m_generation = 0;
    PublicAddressFetcher *m_fetcher; // a child
};

} // namespace Orlicat
