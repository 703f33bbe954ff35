#pragma once

#include "Readings/MeteredSession.h"

#include <optional>

namespace Orlicat {

// What the network monitor tells the speed-test centre: the link's metered
// kind changed (a running test on a formerly unmetered link stops).
class MeteredLinkListener
{
public:
    virtual ~MeteredLinkListener() = default;
    virtual void connectionChanged(std::optional<MeteredKind> metered) = 0;
};

// What the network monitor asks of the public-address lookup.
class PublicAddressLookup
{
public:
    virtual ~PublicAddressLookup() = default;
    virtual void setEnabled(bool on, bool isConnected, std::optional<MeteredKind> metered) = 0;
    // The connection changed: an enabled lookup starts afresh after a short delay.
    virtual void connectionChanged(bool isConnected, std::optional<MeteredKind> metered) = 0;
};

// Stand-ins until the speed-test centre and the lookup are wired in.
class NoMeteredLinkListener final : public MeteredLinkListener
{
public:
    void connectionChanged(std::optional<MeteredKind>) override {}
};

class NoPublicAddressLookup final : public PublicAddressLookup
{
public:
    void setEnabled(bool, bool, std::optional<MeteredKind>) override {}
    void connectionChanged(bool, std::optional<MeteredKind>) override {}
};

} // namespace Orlicat
