#pragma once

#include "Platform/SysRoot.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <cstdint>

namespace Orlicat {

// One connector of a graphics card, from /sys/class/drm/card*-*.
struct DrmConnector
{
    QString name;          // "eDP-1", "HDMI-A-1"
    bool connected = false;
    bool builtIn = false;  // a panel of the computer itself
    QList<QSize> modes;    // in pixels, the preferred mode first
    QString monitorName;   // from the EDID; empty when none
    std::uint32_t id = 0;  // the kernel's connector id; 0 when unknown

    bool operator==(const DrmConnector &) const = default;
};

// The connectors of every card under `root`, in card and name order.
QList<DrmConnector> readDrmConnectors(const SysRoot &root);

// Whether a connector or output name is an internal panel (eDP, LVDS, DSI).
bool isBuiltInConnector(const QString &name);

// Whether a display server's output name and a kernel connector name mean the
// same output ("HDMI-1" and "HDMI-A-1", "eDP1" and "eDP-1").
bool sameConnector(const QString &output, const QString &connector);

// The monitor name descriptor of an EDID block; empty when there is none.
QString edidMonitorName(const QByteArray &edid);

} // namespace Orlicat
