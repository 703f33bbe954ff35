#pragma once

#include "Readings/ProcessRecords.h"

#include <QString>

namespace Orlicat {

// A one-click action offered with a pillar's advice.
struct AdviceAction
{
    enum class Kind {
        quit,         // ask the process to quit
        forceQuit,    // force the process to quit (it no longer answers)
        muteUSBDrive, // stop the slow-USB-drive tip for one drive
    };

    Kind kind = Kind::quit;
    ProcessRef process; // quit and forceQuit
    QString key;        // muteUSBDrive: "<vendorID>:<productID>"

    static AdviceAction quit(ProcessRef process) { return {Kind::quit, std::move(process), {}}; }
    static AdviceAction forceQuit(ProcessRef process) { return {Kind::forceQuit, std::move(process), {}}; }
    static AdviceAction muteUSBDrive(QString key) { return {Kind::muteUSBDrive, {}, std::move(key)}; }

    // Same case with equal payloads; the payload of the other cases is ignored.
    bool operator==(const AdviceAction &other) const
    {
        if (kind != other.kind)
            return false;
        return kind == Kind::muteUSBDrive ? key == other.key : process == other.process;
    }
};

} // namespace Orlicat
