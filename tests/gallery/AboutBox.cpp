// The "About Orlicat" window.

#include "Gallery.h"

#include "UI/Window/AboutBox.h"

using namespace Orlicat;

namespace {

// The box is handed a URL callback that does nothing, so a link passed to it opens no page.
const Gallery::Area aboutArea{QStringLiteral("window-about"), QStringLiteral("Window: About Orlicat"), {
    {QStringLiteral("box"), QStringLiteral("The brand, the version, the licence and the maker's pages"),
     [] { return new AboutBox([](const QUrl &) {}); }, 0, Gallery::Surface::own},
}};

} // namespace
