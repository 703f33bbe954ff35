// The widget snapshot file the desktop widget reads from the shared folder.
#include "FuzzTarget.h"
#include "Shared/WidgetSnapshot.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    if (const std::optional<WidgetSnapshot> snapshot = WidgetSnapshot::decode(bytes(input))) {
        snapshot->worst();
        WidgetSnapshot::decode(snapshot->encoded());
    }
}

const Registration registration{"widget_snapshot", run};

} // namespace
} // namespace Orlicat::Fuzz
