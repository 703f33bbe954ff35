// orlicat:// links from the desktop, the widget and other launches.
#include "FuzzTarget.h"
#include "Shared/WidgetRoute.h"

#include <QUrl>

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    const QString address = text(input);
    if (const std::optional<WidgetRoute> route = WidgetRoute::parse(address)) {
        route->url();
    }
    WidgetRoute::first({QUrl(address, QUrl::StrictMode), QUrl::fromUserInput(address)});
}

const Registration registration{"deep_link", run};

} // namespace
} // namespace Orlicat::Fuzz
