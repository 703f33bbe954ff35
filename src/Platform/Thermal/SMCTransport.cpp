/*
 * Offers no controller here: callers get a null pointer and must check.
 */
#include "Platform/Thermal/SMCTransport.h"

namespace Orlicat {

std::unique_ptr<SMCTransport> openSMCTransport()
{
    return nullptr;
}

} // namespace Orlicat
