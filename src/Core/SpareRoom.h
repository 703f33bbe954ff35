#pragma once

#include <QtGlobal>

#include <algorithm>

namespace Orlicat {

// Room a container kept from a larger past (a spike of processes, say) and
// will not need again: vectors and Qt's hashes never shrink by themselves.
// Spare once it is four times what is needed and a thousand elements over, so
// that a table that only breathes is never shrunk and grown again.
constexpr bool hasSpareRoom(qsizetype room, qsizetype needed)
{
    return room - needed >= 1024 && room > 4 * needed;
}

// Gives a container's spare room back, keeping what it holds. Returns whether it did.
template <typename Container>
bool shrinkSpareRoom(Container &container)
{
    if (!hasSpareRoom(qsizetype(container.capacity()), qsizetype(container.size())))
        return false;
    if constexpr (requires { container.squeeze(); })
        container.squeeze();
    else
        container.shrink_to_fit();
    return true;
}

// Makes room for `needed` elements in a container about to be filled anew
// (what it holds goes), giving back spare room first. Grows by half again at
// least: grown to the count of each pass during a rise of processes, it would
// leave behind blocks each a little too small for the next.
template <typename Container>
void reserveAnew(Container &container, qsizetype needed)
{
    if (hasSpareRoom(qsizetype(container.capacity()), needed))
        container = Container();
    const auto room = qsizetype(container.capacity());
    if (needed > room)
        container.reserve(std::max(needed, room + room / 2));
}

} // namespace Orlicat
