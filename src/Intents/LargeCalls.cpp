#include "Intents/LargeCalls.h"

#include <dlfcn.h>

#include <limits>

namespace Orlicat::LargeCalls {

namespace {

using SetLimit = void (*)(void *connection, long limit);

// A function of the libdbus Qt has loaded; none when it is not loaded.
SetLimit libdbusSetter(const char *name)
{
    void *library = ::dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    void *symbol = ::dlsym(library, name);
    // Qt holds the library: this only gives back the reference just taken.
    ::dlclose(library);
    return reinterpret_cast<SetLimit>(symbol);
}

} // namespace

bool neverStallReading(const QDBusConnection &bus)
{
    void *connection = bus.internalPointer();
    const SetLimit setSize = libdbusSetter("dbus_connection_set_max_received_size");
    const SetLimit setDescriptors = libdbusSetter("dbus_connection_set_max_received_unix_fds");
    if (!connection || !setSize || !setDescriptors)
        return false;
    setSize(connection, std::numeric_limits<long>::max());
    setDescriptors(connection, std::numeric_limits<long>::max());
    return true;
}

} // namespace Orlicat::LargeCalls
