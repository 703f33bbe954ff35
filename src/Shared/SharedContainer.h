#pragma once

#include <QString>

namespace Orlicat {

// The folder the application and the desktop widget share: the snapshot is
// written and read there. ~/.local/share/orlicat/shared by default.
class SharedContainer
{
public:
    // Points both programs (and tests) at another folder; an absolute path.
    static constexpr QLatin1StringView environmentVariable{"ORLICAT_SHARED_DIR"};

    // Empty when no folder can be named (no home, or a relative override).
    static QString directory();
};

} // namespace Orlicat
