#pragma once

#include <QDBusConnection>

// Calls of any size, from anyone on the bus, leave the connection answering.
namespace Orlicat::LargeCalls {

// Lets `bus` go on reading whatever size of message and number of passed
// descriptors arrive. libdbus stops reading a connection while the messages
// it received and that are not yet freed pass a limit (63 MiB by default, so
// one call of 70 MB does); it resumes from the thread that frees them, which
// under Qt is the GUI thread, where Qt cannot turn the socket's notifier on
// again: the connection would stay deaf for good. What one sender may send
// stays bounded by the bus daemon (one message at most 128 MiB). False when
// libdbus's settings cannot be reached.
bool neverStallReading(const QDBusConnection &bus);

} // namespace Orlicat::LargeCalls
