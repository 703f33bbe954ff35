#pragma once

#include "Core/SafeFile.h"

#include <QString>

namespace Orlicat {

// The folder the application and the desktop widget share: the snapshot is
// written and read there. The per-user runtime folder ($XDG_RUNTIME_DIR/orlicat,
// in memory) when the session names one, so that a new snapshot costs no
// disk write; else ~/.local/share/orlicat/shared.
class SharedContainer
{
public:
    // Points both programs (and tests) at another folder; an absolute path.
    static constexpr QLatin1StringView environmentVariable{"ORLICAT_SHARED_DIR"};

    struct Place
    {
        QString directory;
        // Whether what is written there must reach the disk.
        SafeFile::Flush flush = SafeFile::Flush::toDisk;
    };

    // An empty folder when none can be named (no home, or a relative override).
    static Place place();
    static QString directory() { return place().directory; }
};

} // namespace Orlicat
