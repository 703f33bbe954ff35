/*
 * Stands in for the operating system below a network monitor: a test writes plain values into
 * these objects and the monitor reads them through the real interfaces. Sources that report
 * changes emit their signals when the test says so, and the recording classes keep the calls the
 * monitor makes outward. platform() bundles one set for a monitor, while the struct keeps shared
 * pointers, and one plain pointer, to the same objects so that a test can go on changing and
 * inspecting them.
 */
#pragma once

#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/NetworkSeams.h"
#include "Platform/Network/CounterSource.h"
#include "Platform/Network/NetworkDetailsSource.h"
#include "Platform/Network/PathSource.h"
#include "Platform/Network/WiFiBackend.h"
#include "fakes/Net/FakeProbes.h"

#include <atomic>
#include <memory>
#include <mutex>

// Fakes of the network platform: each one is fed by the test.
namespace Orlicat::Fakes {

// A path the test sets; `announce()` tells the monitor to read it.
class FakePathSource final : public PathSource
{
public:
    PathSnapshot read() const override
    {
        // The mutex lets one thread read the path while the test replaces it from another.
        std::lock_guard lock(m_mutex);
        return m_path;
    }
    void start() override { started = true; }

    void set(PathSnapshot path)
    {
        {
            std::lock_guard lock(m_mutex);
            m_path = std::move(path);
        }
        // Emitted after the lock is released: a directly connected slot that calls read() would
        // otherwise lock the same non-recursive mutex twice.
        Q_EMIT changed();
    }

    bool started = false;

private:
    mutable std::mutex m_mutex;
    // Until the test sets a path, it reads as connected but lists no interface.
    PathSnapshot m_path{true, {}, false, false, UnsatisfiedReason::notAvailable};
};

// Details from plain values.
class FakeNetworkDetailsSource final : public NetworkDetailsSource
{
public:
    std::optional<QList<InterfaceAddress>> interfaceAddresses() const override { return addresses; }
    // An interface without an entry yields a default-made optional, which is empty. With 1500
    // stored for "eth0", asking for "eth1" gives nothing rather than 0.
    std::optional<int> mtu(const QString &interface) const override { return mtus.value(interface); }
    std::optional<QString> gateway(const QString &interface) const override
    {
        // The contains() check keeps a missing entry apart from an empty string, which value()
        // alone would return for both.
        return gateways.contains(interface) ? std::optional<QString>(gateways.value(interface)) : std::nullopt;
    }
    std::optional<DnsConfiguration> dns(const QString &interface) const override
    {
        // An entry for the interface replaces the global configuration as a whole; the two are not
        // merged. Without an entry the global one is given, which may itself be empty.
        if (interfaceDns.contains(interface))
            return interfaceDns.value(interface);
        return globalDns;
    }
    QHash<QString, QString> connectionNames() const override { return names; }
    std::optional<ProxySettings> proxies() const override { return proxySettings; }

    // Starts as a present but empty list. A test assigns nullopt to have no list at all, which is
    // a different answer.
    std::optional<QList<InterfaceAddress>> addresses = QList<InterfaceAddress>();
    QHash<QString, std::optional<int>> mtus;
    QHash<QString, QString> gateways;
    QHash<QString, DnsConfiguration> interfaceDns;
    std::optional<DnsConfiguration> globalDns;
    QHash<QString, QString> names;
    std::optional<ProxySettings> proxySettings;
};

// Counters the test sets per interface.
class FakeCounterSource final : public CounterSource
{
public:
    std::optional<KernelNetwork::Counters> wideCounters(const QString &interface) const override
    {
        // No entry means no counters, not counters of zero. The wide and narrow tables are
        // independent, so a test can offer one kind without the other.
        return wide.contains(interface) ? std::optional(wide.value(interface)) : std::nullopt;
    }
    std::optional<KernelNetwork::Counters> narrowCounters(const QString &interface) const override
    {
        return narrow.contains(interface) ? std::optional(narrow.value(interface)) : std::nullopt;
    }

    QHash<QString, KernelNetwork::Counters> wide;
    QHash<QString, KernelNetwork::Counters> narrow;
};

// A Wi-Fi radio whose reading the test sets; counts reads and monitoring starts.
class FakeWiFiBackend final : public WiFiBackend
{
public:
    std::optional<WiFiReading> read(const std::optional<QString> &interface, bool readsName) const override
    {
        std::lock_guard lock(m_mutex);
        ++reads;
        lastInterface = interface;
        // Works on a copy, so the fields cleared below are back in the next read that may have
        // them.
        std::optional<WiFiReading> result = reading;
        // For a stored reading with rssi -50 and an ssid, read("wlan0", false) returns -50 without
        // the ssid, and read(nullopt, true) returns neither. The other fields pass through
        // unchanged.
        if (result && !readsName)
            result->ssid.reset();
        if (result && !interface) {
            result->rssi.reset();
            result->ssid.reset();
        }
        return result;
    }
    bool startMonitoring() override
    {
        // Counted before the result is known, so attempts that fail because monitoringWorks is
        // false count as well.
        ++monitoringStarts;
        return monitoringWorks;
    }
    void stopMonitoring() override { ++monitoringStops; }

    void setReading(std::optional<WiFiReading> value)
    {
        std::lock_guard lock(m_mutex);
        reading = std::move(value);
    }
    // Sends the signal alone. The stored reading keeps its old rssi unless setReading() is called
    // too.
    void announce(const QString &interface, int rssi) { Q_EMIT linkQualityChanged(interface, rssi); }
    void interrupt() { Q_EMIT connectionInterrupted(); }

    mutable std::atomic<int> reads = 0;
    mutable std::optional<QString> lastInterface;
    int monitoringStarts = 0;
    int monitoringStops = 0;
    bool monitoringWorks = true;

private:
    mutable std::mutex m_mutex;
    std::optional<WiFiReading> reading;
};

// Records what the monitor tells the speed-test centre.
class RecordingMeteredLinkListener final : public MeteredLinkListener
{
public:
    void connectionChanged(std::optional<MeteredKind> metered) override { calls.append(metered); }
    QList<std::optional<MeteredKind>> calls;
};

// Records what the monitor asks of the public-address lookup.
class RecordingPublicAddressLookup final : public PublicAddressLookup
{
public:
    void setEnabled(bool on, bool isConnected, std::optional<MeteredKind>) override
    {
        // Keeps the switch and the connection state, in that order; the metered kind is dropped.
        enabled.append({on, isConnected});
    }
    void connectionChanged(bool isConnected, std::optional<MeteredKind>) override { changes.append(isConnected); }

    QList<std::pair<bool, bool>> enabled;
    QList<bool> changes;
};

// The fakes of one monitor, kept reachable after the monitor took ownership.
struct FakeNetwork
{
    // Not owned: null until platform() has run, and valid for as long as the path source handed
    // out there lives.
    FakePathSource *path = nullptr;
    std::shared_ptr<FakeNetworkDetailsSource> details = std::make_shared<FakeNetworkDetailsSource>();
    std::shared_ptr<FakeCounterSource> counters = std::make_shared<FakeCounterSource>();
    std::shared_ptr<FakeWiFiBackend> wifi = std::make_shared<FakeWiFiBackend>();
    std::shared_ptr<RecordingMeteredLinkListener> speedTest = std::make_shared<RecordingMeteredLinkListener>();
    std::shared_ptr<RecordingPublicAddressLookup> publicIP = std::make_shared<RecordingPublicAddressLookup>();
    // Tests on fakes never send a probe.
    std::shared_ptr<TestNet::FakeProbes> probes = std::make_shared<TestNet::FakeProbes>();

    NetworkMonitor::Platform platform()
    {
        NetworkMonitor::Platform result;
        auto source = std::make_unique<FakePathSource>();
        // Taken before the move, which leaves source null. A second platform() call makes a new
        // path source and redirects this pointer to it, whereas the other fakes are shared by both
        // results.
        path = source.get();
        result.pathSource = std::move(source);
        result.details = details;
        result.counters = counters;
        result.wifi = wifi;
        result.speedTest = speedTest;
        result.publicIP = publicIP;
        result.probes = probes;
        result.defaultPingTarget = QStringLiteral("192.0.2.53");
        return result;
    }
};

} // namespace Orlicat::Fakes
