// A listing's judgement of a move to the Trash, which comes off the event loop.
#pragma once

#include "Monitors/Storage/FolderListing.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <optional>

namespace Orlicat::TestSupport {

// Whether `listing` lets `entry` go to the Trash, once judged; none when no
// judgement came.
inline std::optional<bool> trashVerdict(const FolderListing &listing, const FolderEntry &entry)
{
    QSignalSpy judged(&listing, &FolderListing::trashVerdictsChanged);
    if (listing.canMoveToTrash(entry))
        return true;
    if (!spinUntil([&judged] { return !judged.isEmpty(); }))
        return std::nullopt;
    return listing.canMoveToTrash(entry);
}

} // namespace Orlicat::TestSupport
