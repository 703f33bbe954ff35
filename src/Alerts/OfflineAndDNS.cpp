// The offline and name-resolution statuses of the network pillar.
#include "Alerts/OfflineAndDNS.h"

#include "Core/Format.h"

namespace Orlicat {

namespace {

// Sets only the pillar and the level; the callers fill in the texts.
PillarStatus networkBase(AlertLevel level)
{
    PillarStatus status;
    status.pillar = Pillar::network;
    status.level = level;
    return status;
}

} // namespace

// No reason gives the plain critical outage. The three denied reasons give only a warning, because
// a blocked Orlicat does not prove that the internet is down. The VPN and Wi-Fi switched off are
// critical again, and come with advice on how to get back online.
PillarStatus OfflineAndDNS::offlineStatus(std::optional<OfflineReason> reason)
{
    // Shared by the three denied cases, which differ only in message and advice.
    const auto blocked = [](const QString &message, const QString &advice) {
        PillarStatus status = networkBase(AlertLevel::warning);
        status.summary = tr("The system is blocking Orlicat");
        status.title = tr("Orlicat can't check the internet");
        status.message = message;
        status.advice = advice;
        return status;
    };
    // Advice for the Wi-Fi and cellular cases; the local network case passes its own text about
    // firewall rules.
    const auto otherApps = [] {
        return tr("Other apps may still be online. Check whether a firewall rule or a security policy on this "
                  "computer is blocking Orlicat.");
    };

    // This has to come before the switch, which dereferences `reason`.
    if (!reason) {
        PillarStatus status = networkBase(AlertLevel::critical);
        status.summary = tr("No connection");
        status.title = tr("Internet is down");
        status.message = tr("Your computer has no network connection.");
        return status;
    }
    switch (*reason) {
    case OfflineReason::vpnInactive: {
        PillarStatus status = networkBase(AlertLevel::critical);
        status.summary = tr("No connection · VPN is off");
        status.title = tr("Internet is down");
        status.message = tr("This computer only goes online through a VPN, and the VPN is off.");
        status.advice = tr("Connect the VPN in Settings → Network, or in the VPN's own app.");
        return status;
    }
    case OfflineReason::localNetworkDenied:
        return blocked(tr("The system isn't letting Orlicat use the local network, so it can't tell whether the "
                          "internet is working."),
                       tr("Check this computer's firewall rules (nftables, ufw or firewalld) for outgoing connections "
                          "to your local network."));
    case OfflineReason::wifiDenied:
        return blocked(tr("The system isn't letting Orlicat use Wi-Fi, so it can't tell whether the internet is "
                          "working."),
                       otherApps());
    case OfflineReason::cellularDenied:
        return blocked(tr("The system isn't letting Orlicat use cellular data, so it can't tell whether the "
                          "internet is working."),
                       otherApps());
    case OfflineReason::wifiOff: {
        PillarStatus status = networkBase(AlertLevel::critical);
        // The replacement runs on the translated text, so it also works in any translation that
        // keeps the spelling "Wi-Fi".
        status.summary = withNoBreakWiFi(tr("No connection · Wi-Fi is off"));
        status.title = tr("Internet is down");
        status.message = tr("Wi-Fi is turned off, and no cable is connected.");
        status.advice = tr("Turn Wi-Fi on from the panel or in Settings → Wi-Fi, or plug in a network cable.");
        return status;
    }
    }
    // Reached only when the reason matches none of the cases above; the status then has a level
    // but no texts.
    return networkBase(AlertLevel::critical);
}

// `slowMs` picks the kind of trouble: without a value lookups fail, and `serverReplied` chooses
// the wording; with a value they are slow, and `serverReplied` plays no part. The level is the
// caller's choice and is not derived from the time.
PillarStatus OfflineAndDNS::dnsStatus(AlertLevel level, std::optional<double> slowMs, bool serverReplied)
{
    PillarStatus status = networkBase(level);
    status.fault = NetworkFault::dns;
    if (!slowMs) {
        status.summary = tr("Connected, but websites may not open");
        status.title = tr("Websites aren't opening");
        status.message = serverReplied
            ? tr("The internet answers, but website names aren't being looked up: the DNS server answers every "
                 "lookup with an error or \"no such name\".")
            : tr("The internet answers, but website names aren't being looked up: the DNS server isn't "
                 "responding.");
        status.advice = tr("Restart the router, or choose another DNS server in Settings → Network.");
        return status;
    }
    // Formatted once, so that the summary and the message quote the same figure.
    const QString time = Format::number(*slowMs, 0) + QStringLiteral(" ms");
    status.summary = tr("Slow to find websites · DNS %1").arg(time);
    status.title = tr("Websites are slow to open");
    status.message = tr("The internet answers, but looking up a website name is taking %1.").arg(time);
    status.advice = tr("Pages wait for this lookup (DNS) before they start loading. Another DNS server, in Settings → "
                       "Network, may be faster.");
    return status;
}

// Swaps the plain hyphen for U+2011, the non-breaking hyphen, in every "Wi-Fi" of the text. The
// parameter is taken by value, so the caller's string stays as it was.
QString OfflineAndDNS::withNoBreakWiFi(QString text)
{
    return text.replace(QStringLiteral("Wi-Fi"), QStringLiteral("Wi\u2011Fi"));
}

} // namespace Orlicat
